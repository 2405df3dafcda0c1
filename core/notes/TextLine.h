#pragma once

#include <cstdint>
#include <string_view>

namespace quillmere {

// One line of a UTF-16 text as the editor's platform counts lines: LF, CR, CR LF, U+0085, U+2028 and
// U+2029 each end a line, and the content leaves the terminator out.
struct TextLine {
    std::int32_t start = 0;
    std::int32_t length = 0; // of the content

    std::int32_t end() const { return start + length; }

    // The line that holds `position` (a position inside a terminator belongs to the line it ends; the
    // end of the text to the last line, empty after a final terminator). A position outside the text is
    // taken as its nearest end.
    static TextLine containing(std::u16string_view text, std::int32_t position);
};

} // namespace quillmere
