#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillmere::test {

// One row of focus_spans as the program left it in the data folder's database.
struct SpanRow {
    std::string bundleId;
    std::string windowTitle;
    bool ended = false;
    std::optional<std::string> endReason;

    friend bool operator==(const SpanRow&, const SpanRow&) = default;
    friend std::ostream& operator<<(std::ostream& out, const SpanRow& row);
};

// The rows in the order they began; none while the database does not exist yet. Read with SQLite
// directly, beside the program that writes them.
std::vector<SpanRow> readSpanRows(const std::filesystem::path& dataFolder);

} // namespace quillmere::test
