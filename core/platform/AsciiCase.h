#pragma once

#include <string>
#include <string_view>

namespace quillmere::AsciiCase {

// Identifiers (WM_CLASS, desktop-file ids, binaries) are ASCII in practice; other bytes are kept.
inline std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace quillmere::AsciiCase
