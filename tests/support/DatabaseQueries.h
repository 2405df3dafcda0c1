#pragma once

#include "core/storage/AppDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillmere::test {

using Row = std::vector<std::string>;

// The rows of a query run in one read, every value as text and NULL as "NULL".
std::vector<Row> queryRows(AppDatabase& db, const std::string& sql);
// The first column of the first row, as an integer.
std::int64_t queryInt(AppDatabase& db, const std::string& sql);
// Runs statements in one write.
void execute(AppDatabase& db, const std::string& sql);

} // namespace quillmere::test
