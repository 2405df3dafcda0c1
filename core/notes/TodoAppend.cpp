#include "core/notes/TodoAppend.h"

#include "core/notes/Utf16.h"

namespace quillmere::TodoAppend {

std::optional<TextEdit> edit(const std::u16string& body, const std::u16string& text)
{
    const std::u16string_view trimmed = Utf16::trimmedWhiteSpace(text);
    if (trimmed.empty())
        return std::nullopt;
    std::u16string insertion = !body.empty() && !body.ends_with(u'\n') ? u"\n" : u"";
    insertion += u"- [ ] ";
    insertion += trimmed;
    const std::int32_t end = Utf16::length(body);
    const std::int32_t cursor = end + Utf16::length(insertion);
    return TextEdit{.range = TextRange{end, 0}, .replacement = std::move(insertion), .cursor = cursor};
}

} // namespace quillmere::TodoAppend
