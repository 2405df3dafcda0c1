#include "tests/app/desktop/SpanRow.h"

#include "core/storage/AppDatabase.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace quillmere::test {

namespace {

std::string textColumn(sqlite3_stmt* statement, int column)
{
    const auto* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

std::ostream& operator<<(std::ostream& out, const SpanRow& row)
{
    return out << "{" << row.bundleId << ", \"" << row.windowTitle << "\", "
               << (row.ended ? "ended " + row.endReason.value_or("without a reason") : std::string("open")) << "}";
}

std::vector<SpanRow> readSpanRows(const std::filesystem::path& dataFolder)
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
    const char* query = "SELECT bundle_id, window_title, ended_at IS NOT NULL, end_reason FROM focus_spans "
                        "ORDER BY started_at, id";
    if (sqlite3_prepare_v2(database.get(), query, -1, &prepared, nullptr) != SQLITE_OK) {
        // The program has not made the table yet.
        sqlite3_finalize(prepared);
        return {};
    }
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(prepared, &sqlite3_finalize);
    std::vector<SpanRow> rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        SpanRow row{textColumn(statement.get(), 0), textColumn(statement.get(), 1),
                    sqlite3_column_int(statement.get(), 2) != 0, std::nullopt};
        if (sqlite3_column_type(statement.get(), 3) != SQLITE_NULL)
            row.endReason = textColumn(statement.get(), 3);
        rows.push_back(std::move(row));
    }
    if (step != SQLITE_DONE)
        throw std::runtime_error(std::string("cannot read the spans: ") + sqlite3_errmsg(database.get()));
    return rows;
}

} // namespace quillmere::test
