#pragma once

#include "core/notes/TextEdit.h"

#include <cstdint>
#include <optional>
#include <string>

// Flips one todo's box in a UTF-16 note text. Pure functions, for any thread.
namespace quillmere::TodoToggle {

// The edit that flips the todo whose text is canonically equal to `expectedText` and whose state is
// `done`, the one nearest to `line` (the earlier one on a tie): " " unchecks, "x" checks, the cursor
// ends behind the box. Nothing when no todo matches, which guards against a request that the text
// has outdated.
std::optional<TextEdit> edit(const std::u16string& text, std::int32_t line, const std::u16string& expectedText,
                             bool done);

// The whole text with that edit applied, or nothing; for stored texts that no editor shows.
std::optional<std::u16string> apply(const std::u16string& text, std::int32_t line,
                                    const std::u16string& expectedText, bool done);

} // namespace quillmere::TodoToggle
