#pragma once

#include "core/notes/TextEdit.h"

#include <optional>
#include <string>
#include <string_view>

// Appends a todo to a UTF-16 note body. Pure functions, for any thread.
namespace quillmere::TodoAppend {

// The title of the note that collects the todos added from outside the editor, one note a day.
inline constexpr std::u16string_view noteTitle = u"Todos";

// The edit that makes "- [ ] " and the trimmed text the body's last line (a line feed first when the
// body does not end with one), with the cursor at its end; nothing when the text is blank.
std::optional<TextEdit> edit(const std::u16string& body, const std::u16string& text);

} // namespace quillmere::TodoAppend
