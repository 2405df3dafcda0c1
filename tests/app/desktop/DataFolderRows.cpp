#include "tests/app/desktop/DataFolderRows.h"

#include "core/storage/AppDatabase.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace quillmere::test {

std::vector<TextRow> readDataFolderRows(const std::filesystem::path& dataFolder, const char* query)
{
    const auto file = dataFolder / AppDatabase::fileName;
    if (!std::filesystem::exists(file))
        return {};
    sqlite3* opened = nullptr;
    // Read-write without create: a reader of a WAL database needs its shared-memory file.
    const int status = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database(opened, &sqlite3_close);
    if (status != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.string() + ": " + sqlite3_errstr(status));
    sqlite3_busy_timeout(database.get(), 5000);
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(database.get(), query, -1, &prepared, nullptr) != SQLITE_OK) {
        // The program has not made the table yet.
        sqlite3_finalize(prepared);
        return {};
    }
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(prepared, &sqlite3_finalize);
    std::vector<TextRow> rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        TextRow& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
            const auto* text = sqlite3_column_text(statement.get(), column);
            row.push_back(text ? std::optional<std::string>(reinterpret_cast<const char*>(text)) : std::nullopt);
        }
    }
    if (step != SQLITE_DONE)
        throw std::runtime_error(std::string("cannot read ") + file.string() + ": " + sqlite3_errmsg(database.get()));
    return rows;
}

std::string noteTitles(const std::filesystem::path& dataFolder)
{
    std::string titles;
    for (const TextRow& row : readDataFolderRows(dataFolder, "SELECT title FROM notes ORDER BY id"))
        titles += row[0].value_or("") + "\n";
    return titles;
}

} // namespace quillmere::test
