#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// A file in the XDG key-file format (desktop entries, .flatpak-info): "[Group]" headers and "Key=Value" lines.
class KeyFile {
public:
    // Never fails: lines that are neither a header, a comment nor a key are skipped.
    // Of repeated groups or keys the first counts.
    static KeyFile parse(std::string_view text);

    // The value with its escapes (\s \n \t \r \\) resolved; nothing when the key is absent.
    std::optional<std::string> value(std::string_view group, std::string_view key) const;

private:
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> m_groups;
};

} // namespace quillmere
