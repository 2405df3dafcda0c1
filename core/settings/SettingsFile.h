#pragma once

#include "core/base/Json.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmere {

// Reading "settings.json" as a file of ours is read back (OwnFile): without following a link, only a
// regular file of a sane size, and parsed within its bytes. A file that is there but cannot be taken in says
// why, with the line and column where its JSON breaks or where it holds a number too large to read, so
// the user can mend it by hand.
namespace SettingsFile {

// Far above what the settings with every prompt take (a few kilobytes).
inline constexpr std::size_t maxBytes = 1024 * 1024;

struct Read {
    enum class Outcome { missing, json, unreadable };
    Outcome outcome = Outcome::missing;
    Json::Value json;    // for json
    // For unreadable: "not JSON: it breaks at line 3, column 16", "a number too large to read at line 2,
    // column 23", "a FIFO, not a regular file", …
    std::string problem;
};

// Missing means no file (or no folder) at the path; any other failure to open or read it is unreadable.
Read read(const std::filesystem::path& file);

// Where byte `offset` of the text stands as an editor counts: the line from 1, and the column from 1 in
// characters (UTF-8 sequences, not bytes).
struct Position {
    std::size_t line = 1;
    std::size_t column = 1;
    friend bool operator==(const Position&, const Position&) = default;
};
Position positionOf(std::string_view text, std::size_t offset);

} // namespace SettingsFile

} // namespace quillmere
