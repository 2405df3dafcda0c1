#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmere {

// Where voice audio lives in the data folder: "voice/2026-03-07/090503.m4a", then "090503-1.m4a" and so
// on for recordings started in the same second.
class VoiceFiles {
public:
    static constexpr std::string_view folder = "voice";
    static constexpr std::string_view dictationFolder = "dictation";

    // The path relative to the data folder; a suffix of 0 or less adds nothing.
    static std::string relativePath(Instant startedAt, const TimeZone& timeZone, int suffix, std::string_view folder);
    // Removes the dictation folder with everything in it; every failure is ignored.
    static void clearDictation(const std::filesystem::path& dataDirectory);
    // Deletes the file, then every folder above it that is left empty (or holds only ".DS_Store") as long
    // as the folder lies inside `root`. Failures end the clean-up quietly.
    static void removeWithEmptyFolders(const std::filesystem::path& file, const std::filesystem::path& root);
};

} // namespace quillmere
