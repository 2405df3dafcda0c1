#include "core/notes/TextLine.h"

#include "core/notes/Utf16.h"

#include <algorithm>

namespace quillmere {

namespace {

bool endsALine(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

} // namespace

TextLine TextLine::containing(std::u16string_view text, std::int32_t position)
{
    const std::int32_t size = Utf16::length(text);
    const auto at = [&](std::int32_t i) { return text[static_cast<std::size_t>(i)]; };
    std::int32_t p = std::clamp(position, 0, size);
    // Between the CR and the LF of one terminator: still the line that terminator ends.
    if (p > 0 && p < size && at(p - 1) == u'\r' && at(p) == u'\n')
        --p;
    std::int32_t start = p;
    while (start > 0 && !endsALine(at(start - 1)))
        --start;
    std::int32_t end = p;
    while (end < size && !endsALine(at(end)))
        ++end;
    return TextLine{start, end - start};
}

} // namespace quillmere
