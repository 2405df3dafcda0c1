#include "core/notes/Utf16.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <limits>

namespace quillmere::Utf16 {

namespace {

icu::UnicodeString alias(std::u16string_view text)
{
    return icu::UnicodeString(false, text.empty() ? u"" : text.data(), length(text));
}

template <typename Keep>
std::u16string_view trimmed(std::u16string_view text, Keep keep)
{
    const char16_t* s = text.data();
    const std::int32_t n = length(text);
    std::int32_t begin = 0;
    while (begin < n) {
        std::int32_t next = begin;
        UChar32 c;
        U16_NEXT(s, next, n, c);
        if (keep(c))
            break;
        begin = next;
    }
    std::int32_t end = n;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c;
        U16_PREV(s, begin, previous, c);
        if (keep(c))
            break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

} // namespace

std::u16string fromUtf8(std::string_view text)
{
    const icu::UnicodeString converted =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    return std::u16string(converted.getBuffer(), static_cast<std::size_t>(converted.length()));
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    alias(text).toUTF8String(out);
    return out;
}

std::int32_t length(std::u16string_view text)
{
    // ICU counts in int32_t; a note of two billion units is beyond anything a person types.
    return text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
        ? std::numeric_limits<std::int32_t>::max()
        : static_cast<std::int32_t>(text.size());
}

std::u16string_view trimmedBlanks(std::u16string_view text)
{
    return trimmed(text, [](UChar32 c) { return !u_isblank(c); });
}

std::u16string_view trimmedWhiteSpace(std::u16string_view text)
{
    return trimmed(text, [](UChar32 c) { return !u_isUWhiteSpace(c); });
}

bool canonicallyEqual(std::u16string_view a, std::u16string_view b)
{
    if (a == b)
        return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return false;
    const icu::UnicodeString na = nfc->normalize(alias(a), status);
    const icu::UnicodeString nb = nfc->normalize(alias(b), status);
    return U_SUCCESS(status) && na == nb;
}

} // namespace quillmere::Utf16
