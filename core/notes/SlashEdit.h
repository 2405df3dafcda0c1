#pragma once

#include "core/notes/TextEdit.h"

#include <string>

// The edits of the note editor's slash commands: the typed command (the "/" and the letters after it,
// within one line) is replaced by the command's effect. Pure functions on UTF-16 texts, for any thread.
namespace quillmere::SlashEdit {

// Removes the command and makes its line a todo: "- [ ] " after the indentation of a plain line,
// "[ ] " after the bullet of a list item, nothing more on a line that already has a box.
TextEdit todo(const std::u16string& text, TextRange slash);

// Removes the command and puts "## " before its line.
TextEdit heading(const std::u16string& text, TextRange slash);

// Replaces the command by `replacement` (the time, or nothing before dictation starts).
TextEdit replace(const std::u16string& text, TextRange slash, const std::u16string& replacement);

} // namespace quillmere::SlashEdit
