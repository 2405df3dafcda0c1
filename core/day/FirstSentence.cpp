#include "core/day/FirstSentence.h"

#include "core/base/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <vector>

namespace quillmere {

namespace {

bool isBlank(UChar32 value)
{
    return value == '\t' || (value >= 0 && u_charType(value) == U_SPACE_SEPARATOR);
}

// Without space characters and tabs at both ends; line breaks stay.
std::string_view trimmedBlanks(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t begin = 0;
    auto end = static_cast<std::int32_t>(text.size());
    while (begin < end) {
        std::int32_t next = begin;
        UChar32 value = 0;
        U8_NEXT(bytes, next, end, value);
        if (!isBlank(value))
            break;
        begin = next;
    }
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 value = 0;
        U8_PREV(bytes, begin, previous, value);
        if (!isBlank(value))
            break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

// The text split at line feeds, empty lines dropped. A carriage return and a line feed together
// form one character that is not a line feed.
std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool atBreak = i == text.size() || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
        if (!atBreak)
            continue;
        if (i > from)
            out.push_back(text.substr(from, i - from));
        from = i + 1;
    }
    return out;
}

} // namespace

std::optional<std::string> firstSentence(std::string_view text, std::size_t limit)
{
    static const Text::Regex marks("[*_`]");
    static const Text::Regex whiteSpace("\\s+");
    static const Text::Regex sentenceEnd("[.!?](\\s|$)");
    constexpr std::array<std::string_view, 4> markers{"- ", "* ", "+ ", "> "};

    std::string joined;
    for (std::string_view line : lines(text)) {
        line = trimmedBlanks(line);
        if (line.empty() || line.starts_with('#'))
            continue;
        for (std::string_view marker : markers)
            if (line.starts_with(marker))
                line.remove_prefix(marker.size());
        if (!joined.empty())
            joined += ' ';
        joined += line;
    }
    std::string cleaned = whiteSpace.replaceAll(marks.replaceAll(joined, ""), " ");
    std::string sentence(trimmedBlanks(cleaned));
    if (sentence.empty())
        return std::nullopt;
    if (const auto end = sentenceEnd.firstMatch(sentence))
        sentence.resize(end->begin + 1);
    if (Text::graphemeCount(sentence) > limit)
        return Text::graphemePrefix(sentence, limit > 0 ? limit - 1 : 0) + "…";
    return sentence;
}

} // namespace quillmere
