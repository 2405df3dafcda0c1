#include "tests/support/DatabaseQueries.h"

#include <SQLiteCpp/Statement.h>

#include <stdexcept>
#include <string>

namespace quillmere::test {

std::vector<Row> queryRows(AppDatabase& db, const std::string& sql)
{
    return db.read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, sql);
        std::vector<Row> rows;
        while (query.executeStep()) {
            Row row;
            for (int column = 0; column < query.getColumnCount(); ++column) {
                const SQLite::Column value = query.getColumn(column);
                row.push_back(value.isNull() ? "NULL" : value.getString());
            }
            rows.push_back(std::move(row));
        }
        return rows;
    });
}

std::int64_t queryInt(AppDatabase& db, const std::string& sql)
{
    return db.read([&](SQLite::Database& connection) { return connection.execAndGet(sql).getInt64(); });
}

void execute(AppDatabase& db, const std::string& sql)
{
    db.write([&](SQLite::Database& connection) { connection.exec(sql); });
}

namespace {

std::string refusalName(const std::string& table, const std::string& operation)
{
    return "refuse_" + table + "_" + operation;
}

} // namespace

void refuseWrites(AppDatabase& db, const std::string& table, const std::string& operation, const std::string& when)
{
    execute(db, "CREATE TRIGGER " + refusalName(table, operation) + " BEFORE " + operation + " ON " + table +
                    " WHEN " + when + " BEGIN SELECT RAISE(ABORT, '" + refusedWrite + "'); END");
}

void allowWrites(AppDatabase& db, const std::string& table, const std::string& operation)
{
    execute(db, "DROP TRIGGER " + refusalName(table, operation));
}

void fillTheDisk(AppDatabase& db)
{
    // The writer's own limit, which cannot go below the pages in use; pages freed earlier are taken first.
    execute(db, "PRAGMA max_page_count = 1");
    const auto freePages = queryInt(db, "PRAGMA freelist_count");
    if (freePages > 0)
        throw std::logic_error(std::to_string(freePages) + " free pages would take the next write");
}

void freeTheDisk(AppDatabase& db)
{
    execute(db, "PRAGMA max_page_count = 1073741823");
}

void makeReadOnly(AppDatabase& db)
{
    execute(db, "PRAGMA query_only = 1");
}

void makeWritable(AppDatabase& db)
{
    db.read([](SQLite::Database& connection) { connection.exec("PRAGMA query_only = 0"); });
}

} // namespace quillmere::test
