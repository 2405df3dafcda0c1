#include "core/storage/Sql.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

namespace quillmere::sql {

namespace {

[[noreturn]] void mismatch(const char* column, const char* expected)
{
    throw SQLite::Exception(std::string("column ") + column + " does not hold " + expected, SQLITE_MISMATCH);
}

} // namespace

void bind(SQLite::Statement& statement, int index, Instant instant)
{
    statement.bind(index, epochMillis(instant));
}

void bind(SQLite::Statement& statement, int index, const std::optional<Instant>& instant)
{
    if (instant)
        statement.bind(index, epochMillis(*instant));
    else
        statement.bind(index);
}

void bind(SQLite::Statement& statement, int index, const std::optional<std::string>& text)
{
    if (text)
        statement.bind(index, *text);
    else
        statement.bind(index);
}

std::optional<std::int64_t> optionalInteger(const SQLite::Statement& row, int column)
{
    const SQLite::Column value = row.getColumn(column);
    const int type = value.getType();
    if (type == SQLITE_NULL)
        return std::nullopt;
    if (type != SQLITE_INTEGER)
        mismatch(row.getColumnName(column), "an integer");
    return value.getInt64();
}

std::optional<std::int64_t> optionalInteger(const SQLite::Statement& row, const char* column)
{
    return optionalInteger(row, row.getColumnIndex(column));
}

std::int64_t integer(const SQLite::Statement& row, int column)
{
    const auto value = optionalInteger(row, column);
    if (!value)
        mismatch(row.getColumnName(column), "an integer");
    return *value;
}

std::int64_t integer(const SQLite::Statement& row, const char* column)
{
    return integer(row, row.getColumnIndex(column));
}

std::optional<std::string> optionalText(const SQLite::Statement& row, int column)
{
    const SQLite::Column value = row.getColumn(column);
    const int type = value.getType();
    if (type == SQLITE_NULL)
        return std::nullopt;
    if (type != SQLITE_TEXT)
        mismatch(row.getColumnName(column), "a text");
    return value.getString();
}

std::optional<std::string> optionalText(const SQLite::Statement& row, const char* column)
{
    return optionalText(row, row.getColumnIndex(column));
}

std::string text(const SQLite::Statement& row, int column)
{
    auto value = optionalText(row, column);
    if (!value)
        mismatch(row.getColumnName(column), "a text");
    return std::move(*value);
}

std::string text(const SQLite::Statement& row, const char* column)
{
    return text(row, row.getColumnIndex(column));
}

Instant instant(const SQLite::Statement& row, const char* column)
{
    return instantFromEpochMillis(integer(row, column));
}

std::optional<Instant> optionalInstant(const SQLite::Statement& row, const char* column)
{
    const auto millis = optionalInteger(row, column);
    if (!millis)
        return std::nullopt;
    return instantFromEpochMillis(*millis);
}

} // namespace quillmere::sql
