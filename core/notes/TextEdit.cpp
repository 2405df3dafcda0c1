#include "core/notes/TextEdit.h"

#include <algorithm>

namespace quillmere {

std::u16string TextEdit::applied(const std::u16string& text) const
{
    const auto size = static_cast<std::int64_t>(text.size());
    const auto begin = std::clamp<std::int64_t>(range.location, 0, size);
    const auto end = std::clamp<std::int64_t>(static_cast<std::int64_t>(range.location) + range.length, begin, size);
    std::u16string edited;
    edited.reserve(text.size() - static_cast<std::size_t>(end - begin) + replacement.size());
    edited.append(text, 0, static_cast<std::size_t>(begin));
    edited.append(replacement);
    edited.append(text, static_cast<std::size_t>(end));
    return edited;
}

} // namespace quillmere
