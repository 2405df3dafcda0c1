#pragma once

#include "core/notes/TextEdit.h"

#include <cstdint>
#include <optional>
#include <string>

// What the Return key does on a todo line of the note editor. Pure functions on UTF-16 texts.
namespace quillmere::TodoContinuation {

// At the end of a line "- [ ] text" (any bullet, indentation, box state): a line feed and a new open
// todo with the same indentation and bullet, cursor behind it. On a todo line with no text, wherever
// the cursor stands: the line emptied, ending the list. Otherwise, or for a cursor outside the text:
// nothing, and Return inserts an ordinary line break. Lines end as the editor's platform ends them
// (LF, CR, CR LF, U+0085, U+2028, U+2029).
std::optional<TextEdit> newline(const std::u16string& text, std::int32_t cursor);

} // namespace quillmere::TodoContinuation
