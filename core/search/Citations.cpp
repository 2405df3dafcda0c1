#include "core/search/Citations.h"

#include "core/base/Text.h"
#include "core/search/Blanks.h"

#include <algorithm>
#include <charconv>

namespace quillmere::Citations {

namespace {

// Digits and white space as ICU reads them, so a marker of other scripts' digits or with a line break
// is still found, and then fails to read.
const Text::Regex& markerPattern()
{
    static const Text::Regex pattern(R"(\[(\d+(?:\s*,\s*\d+)*)\])");
    return pattern;
}

// An optional sign and ASCII digits only, within 64 bits.
std::optional<std::int64_t> integer(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::vector<std::string> pieces(const std::string& numberList)
{
    std::vector<std::string> result;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = numberList.find(',', from);
        result.push_back(trimmedOfBlanks(std::string_view(numberList).substr(from, comma - from)));
        if (comma == std::string::npos)
            return result;
        from = comma + 1;
    }
}

bool namesSource(std::optional<std::int64_t> number, std::int64_t count)
{
    return number && *number >= 1 && *number <= count;
}

} // namespace

std::string linked(std::string_view text, std::int64_t count)
{
    // Match offsets are bytes of the text as ICU read it, with ill-formed bytes replaced.
    const std::string source = Text::repairedUtf8(text);
    std::string out;
    std::size_t copied = 0;
    for (const Text::Regex::Match& match : markerPattern().allMatches(source)) {
        const std::vector<std::string> numbers = pieces(match.groups[1].value_or(""));
        const bool valid = count >= 1 && std::all_of(numbers.begin(), numbers.end(), [&](const std::string& piece) {
                               return namesSource(integer(piece), count);
                           });
        if (!valid)
            continue;
        out.append(source, copied, match.begin - copied);
        for (const std::string& piece : numbers)
            out += "[\\[" + piece + "\\]](" + std::string(scheme) + ":" + piece + ")";
        copied = match.end;
    }
    out.append(source, copied);
    return out;
}

std::vector<std::int64_t> cited(std::string_view text, std::int64_t count)
{
    std::vector<std::int64_t> numbers;
    for (const Text::Regex::Match& match : markerPattern().allMatches(Text::repairedUtf8(text))) {
        for (const std::string& piece : pieces(match.groups[1].value_or(""))) {
            const std::optional<std::int64_t> number = integer(piece);
            if (namesSource(number, count) && std::find(numbers.begin(), numbers.end(), *number) == numbers.end())
                numbers.push_back(*number);
        }
    }
    return numbers;
}

std::optional<std::int64_t> number(std::string_view url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || url.substr(0, colon) != scheme)
        return std::nullopt;
    return integer(url.substr(colon + 1));
}

} // namespace quillmere::Citations
