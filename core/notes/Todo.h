#pragma once

#include "core/notes/TextRange.h"

#include <cstdint>
#include <string>

namespace quillmere {

// One Markdown task line ("- [ ] text") of a note body or of meeting notes. Ranges are UTF-16 units
// of the whole text; lines are the pieces between line feeds, counted from 0.
struct Todo {
    std::int32_t line = 0;
    TextRange bracketRange;     // "[", the box character, "]"
    TextRange boxRange;         // the box character alone
    TextRange textRange;        // after "] " to the end of the line (before a carriage return), untrimmed
    std::u16string text;        // that text without horizontal white space at its ends
    bool done = false;          // the box holds "x" or "X"

    friend bool operator==(const Todo&, const Todo&) = default;
};

} // namespace quillmere
