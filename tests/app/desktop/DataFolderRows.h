#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::test {

// One row of a query, each column as text; nothing for NULL.
using TextRow = std::vector<std::optional<std::string>>;

// The rows the query gives on the data folder's database; none while the database or the queried table
// does not exist yet. Read with SQLite directly, beside the program that writes them.
std::vector<TextRow> readDataFolderRows(const std::filesystem::path& dataFolder, const char* query);

// The titles of the notes in the order they were made, each ended by a line break.
std::string noteTitles(const std::filesystem::path& dataFolder);

} // namespace quillmere::test
