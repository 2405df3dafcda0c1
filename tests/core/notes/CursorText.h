#pragma once

#include "core/notes/TextEdit.h"

#include <cstdint>
#include <string>

// Texts written with "|" where the cursor stands, so that tables of edits read as the editor shows them.
namespace quillmere::test {

struct CursorText {
    std::u16string text;
    std::int32_t cursor = 0;
};

inline CursorText withoutCursor(std::u16string marked)
{
    const auto at = marked.find(u'|');
    marked.erase(at, 1);
    return CursorText{std::move(marked), static_cast<std::int32_t>(at)};
}

// The edited text with "|" at the edit's cursor.
inline std::u16string appliedWithCursor(const TextEdit& edit, const std::u16string& text)
{
    std::u16string edited = edit.applied(text);
    edited.insert(static_cast<std::size_t>(edit.cursor), u"|");
    return edited;
}

} // namespace quillmere::test
