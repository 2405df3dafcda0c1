#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// Where a hit comes from (an application and window, a note's or meeting's title, a page's title) and
// its readable text; either may be empty.
struct SearchHitText {
    std::string source{};
    std::string text{};

    friend bool operator==(const SearchHitText&, const SearchHitText&) = default;
};

// The text without Markdown heading markers (up to three white-space characters at a line's start,
// one to six "#" and the white space after them), "**", "__" and backticks; nothing else changes.
std::string stripMarkdown(std::string_view text);

} // namespace quillmere
