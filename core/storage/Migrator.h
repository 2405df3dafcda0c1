#pragma once

#include <SQLiteCpp/Database.h>

#include <span>
#include <string>
#include <vector>

namespace quillmere {

// One named schema change: a batch of SQL statements run without arguments.
struct Migration {
    std::string identifier;
    std::string sql;
};

// Applies named migrations once each, in order, recording every applied identifier in the table
// "schema_migrations" (one column `identifier`). The database is never erased.
class Migrator {
public:
    static constexpr const char* tableName = "schema_migrations";

    // Applies the migrations not yet recorded. Each runs in its own transaction with foreign-key
    // enforcement off, and fails (rolling back) when afterwards any row violates a foreign key.
    // The first failure ends the run and passes on; earlier migrations stay committed.
    static void apply(SQLite::Database& connection, std::span<const Migration> migrations);

    // The recorded identifiers, in the order they were applied.
    static std::vector<std::string> applied(SQLite::Database& connection);
};

} // namespace quillmere
