#include "core/storage/Migrator.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>

#include <sqlite3.h>

namespace quillmere {

namespace {

bool isRecorded(SQLite::Database& connection, const std::string& identifier)
{
    SQLite::Statement query(connection, "SELECT 1 FROM schema_migrations WHERE identifier = ?");
    query.bind(1, identifier);
    return query.executeStep();
}

void checkForeignKeys(SQLite::Database& connection)
{
    SQLite::Statement violations(connection, "PRAGMA foreign_key_check");
    if (violations.executeStep())
        throw SQLite::Exception("FOREIGN KEY constraint failed in table " + violations.getColumn(0).getString(),
                                SQLITE_CONSTRAINT);
}

// Foreign keys can only be switched outside a transaction; they come back on however the migration ends.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(SQLite::Database& connection)
        : m_connection(connection)
    {
        m_connection.exec("PRAGMA foreign_keys = OFF");
    }
    ~ForeignKeysOff() { m_connection.tryExec("PRAGMA foreign_keys = ON"); }

private:
    SQLite::Database& m_connection;
};

} // namespace

void Migrator::apply(SQLite::Database& connection, std::span<const Migration> migrations)
{
    connection.exec("CREATE TABLE IF NOT EXISTS schema_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
    const std::vector<std::string> done = applied(connection);
    for (const Migration& migration : migrations) {
        if (std::find(done.begin(), done.end(), migration.identifier) != done.end())
            continue;
        ForeignKeysOff foreignKeysOff(connection);
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        // Another process (the clip host or the application) may have applied it since the list was read.
        if (isRecorded(connection, migration.identifier))
            continue;
        connection.exec(migration.sql);
        checkForeignKeys(connection);
        SQLite::Statement record(connection, "INSERT INTO schema_migrations (identifier) VALUES (?)");
        record.bind(1, migration.identifier);
        record.exec();
        transaction.commit();
    }
}

std::vector<std::string> Migrator::applied(SQLite::Database& connection)
{
    std::vector<std::string> identifiers;
    SQLite::Statement query(connection, "SELECT identifier FROM schema_migrations ORDER BY rowid");
    while (query.executeStep())
        identifiers.push_back(query.getColumn(0).getString());
    return identifiers;
}

} // namespace quillmere
