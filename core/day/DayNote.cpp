#include "core/day/DayNote.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string_view>
#include <utility>

namespace quillmere {

namespace {

struct CodePoint {
    UChar32 value; // negative for an ill-formed byte sequence
    std::string_view bytes;
};

// Calls `visit` with each code point of the UTF-8 text.
template <typename Visit>
void forEachCodePoint(std::string_view text, Visit visit)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t begin = offset;
        UChar32 value = 0;
        U8_NEXT(bytes, offset, length, value);
        visit(CodePoint{value, text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(offset - begin))});
    }
}

bool isWhiteSpace(UChar32 value)
{
    return value >= 0 && u_isUWhiteSpace(value);
}

bool isLineBreak(UChar32 value)
{
    return (value >= 0x0A && value <= 0x0D) || value == 0x85 || value == 0x2028 || value == 0x2029;
}

// The words of the text (runs without white space) joined by one blank.
std::string joinedWords(std::string_view text)
{
    std::string out;
    bool pendingBlank = false;
    forEachCodePoint(text, [&](const CodePoint& point) {
        if (isWhiteSpace(point.value)) {
            pendingBlank = !out.empty();
            return;
        }
        if (pendingBlank)
            out += ' ';
        pendingBlank = false;
        out += point.bytes;
    });
    return out;
}

bool isAllWhiteSpace(std::string_view text)
{
    bool onlyWhite = true;
    forEachCodePoint(text, [&](const CodePoint& point) { onlyWhite = onlyWhite && isWhiteSpace(point.value); });
    return onlyWhite;
}

} // namespace

DayNote::DayNote(std::int64_t id, Instant createdAt, std::string title, std::string body)
    : DayNote(id, createdAt, createdAt, std::move(title), std::move(body))
{
}

DayNote::DayNote(std::int64_t id, Instant createdAt, Instant updatedAt, std::string title, std::string body)
    : id(id)
    , createdAt(createdAt)
    , updatedAt(updatedAt)
    , title(std::move(title))
    , body(std::move(body))
{
}

std::string DayNote::displayTitle() const
{
    std::string fromTitle = joinedWords(title);
    if (!fromTitle.empty())
        return fromTitle;
    std::string line;
    std::string found;
    const auto takeLine = [&] {
        if (found.empty())
            found = joinedWords(line);
        line.clear();
    };
    forEachCodePoint(body, [&](const CodePoint& point) {
        if (isLineBreak(point.value))
            takeLine();
        else
            line += point.bytes;
    });
    takeLine();
    return found;
}

bool DayNote::isEmpty() const
{
    return isAllWhiteSpace(title) && isAllWhiteSpace(body);
}

} // namespace quillmere
