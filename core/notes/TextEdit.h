#pragma once

#include "core/notes/TextRange.h"

#include <cstdint>
#include <string>

namespace quillmere {

// One replacement in a UTF-16 note text, computed by the todo and slash-command logic and applied by
// its caller: the note editor (with undo) or the code that changes a stored text.
struct TextEdit {
    TextRange range;          // UTF-16 units of the text the edit was computed from
    std::u16string replacement;
    std::int32_t cursor = 0;  // UTF-16 offset of the insertion point in the edited text

    // The text with `range` replaced by `replacement`. A range reaching outside the text (it was
    // computed from another text) is cut to the text, so the result is still a well-formed string.
    std::u16string applied(const std::u16string& text) const;

    friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

} // namespace quillmere
