#pragma once

#include "core/base/Time.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>

// Binding and reading the stored forms shared by every table: instants as epoch milliseconds,
// absent values as NULL. Reads go by column name, or by position where a loop over many rows would
// spend more on finding columns by name than on the rest of the row; a NULL or a value of another type
// where the record needs one is a database error (SQLITE_MISMATCH).
namespace quillmere::sql {

void bind(SQLite::Statement& statement, int index, Instant instant);
void bind(SQLite::Statement& statement, int index, const std::optional<Instant>& instant);
void bind(SQLite::Statement& statement, int index, const std::optional<std::string>& text);

std::int64_t integer(const SQLite::Statement& row, const char* column);
std::int64_t integer(const SQLite::Statement& row, int column);
std::optional<std::int64_t> optionalInteger(const SQLite::Statement& row, const char* column);
std::optional<std::int64_t> optionalInteger(const SQLite::Statement& row, int column);
std::string text(const SQLite::Statement& row, const char* column);
std::string text(const SQLite::Statement& row, int column);
std::optional<std::string> optionalText(const SQLite::Statement& row, const char* column);
std::optional<std::string> optionalText(const SQLite::Statement& row, int column);
Instant instant(const SQLite::Statement& row, const char* column);
std::optional<Instant> optionalInstant(const SQLite::Statement& row, const char* column);

} // namespace quillmere::sql
