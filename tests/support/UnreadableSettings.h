#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace quillmere::test {

// A settings file that is not JSON at all, or not JSON the reader can take. Each holds the private rules
// of blockedUrl and blockedTitle, so a reader that falls back to the defaults would lose them.
struct UnreadableSettingsFile {
    std::string name;
    std::string text;
};

inline void PrintTo(const UnreadableSettingsFile& file, std::ostream* out)
{
    *out << file.name;
}

inline constexpr const char* blockedUrl = "https://www.bank.example./login";
inline constexpr const char* blockedTitle = "Projekt GEHEIM";

// Trailing comma, comment, lone surrogate escape, NaN, truncated, and numbers beyond a double's range.
const std::vector<UnreadableSettingsFile>& unreadableSettingsFiles();
// The rules alone, as a readable file.
std::string readableSettingsWithPrivateRules();
void writeSettingsFile(const std::filesystem::path& folder, const std::string& text);

} // namespace quillmere::test
