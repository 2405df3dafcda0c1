#include "core/search/Blanks.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace quillmere {

namespace {

bool isBlank(UChar32 c)
{
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

} // namespace

std::string trimmedOfBlanks(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    int32_t begin = 0;
    auto end = static_cast<int32_t>(text.size());
    UChar32 c;
    for (int32_t next = begin; begin < end; begin = next) {
        U8_NEXT(bytes, next, end, c);
        if (!isBlank(c))
            break;
    }
    for (int32_t previous = end; end > begin; end = previous) {
        U8_PREV(bytes, begin, previous, c);
        if (!isBlank(c))
            break;
    }
    return std::string(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

} // namespace quillmere
