#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/storage/DataDirectory.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmere {

// Where screenshot images live in the data folder: one folder per calendar date of capture (midnight in
// the given zone, not the user's day start), one file per capture named after its time,
// e.g. "shots/2026-03-07/090503.jpg", then "090503-1.jpg", "090503-2.jpg" in the same second.
class ScreenshotFiles {
public:
    static constexpr std::string_view folder = DataDirectory::shotsFolder;
    static constexpr std::string_view markedFolder = DataDirectory::markedFolder;
    // Far above what a screenshot takes at any edge the settings allow: a larger file is not read.
    static constexpr std::size_t maxBytes = 64 * 1024 * 1024;

    // The path relative to the data folder; a suffix of 0 or less adds nothing.
    static std::string relativePath(Instant takenAt, const TimeZone& timeZone, int suffix, std::string_view folder);

    // Writes the bytes atomically at the first free relative path under `dataDirectory`, creating missing
    // folders 0700 and the file 0600, and returns that path. Fails with std::system_error, and with
    // OwnFile::Refused when a folder of the path below `dataDirectory` is a link.
    static std::string write(std::string_view bytes, Instant takenAt, const TimeZone& timeZone,
                             const std::filesystem::path& dataDirectory, std::string_view folder);
};

} // namespace quillmere
