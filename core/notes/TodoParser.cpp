#include "core/notes/TodoParser.h"

#include "core/notes/LinePattern.h"
#include "core/notes/Utf16.h"

#include <algorithm>

namespace quillmere::TodoParser {

namespace {

const LinePattern& todoLine()
{
    static const LinePattern pattern(u"^[ \\t]*[-*+] (\\[([ xX])\\]) (.*\\S.*)$");
    return pattern;
}

// The fence character a line opens or closes a code block with, or 0.
char16_t fenceOf(std::u16string_view line)
{
    const std::size_t first = line.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos)
        return 0;
    const std::u16string_view rest = line.substr(first);
    if (rest.starts_with(u"```"))
        return u'`';
    if (rest.starts_with(u"~~~"))
        return u'~';
    return 0;
}

std::u16string decimal(std::size_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

std::vector<Todo> todos(const std::u16string& text)
{
    std::vector<Todo> found;
    LinePattern::Matcher matcher(todoLine(), text);
    const std::u16string_view whole(text);
    const std::int32_t size = Utf16::length(whole);
    char16_t openFence = 0;
    std::int32_t start = 0;
    for (std::int32_t line = 0;; ++line) {
        const std::size_t feed = whole.find(u'\n', static_cast<std::size_t>(start));
        const std::int32_t fullEnd = feed == std::u16string_view::npos ? size : static_cast<std::int32_t>(feed);
        std::int32_t end = fullEnd;
        if (end > start && whole[static_cast<std::size_t>(end - 1)] == u'\r')
            --end;
        const std::u16string_view content = whole.substr(static_cast<std::size_t>(start),
                                                         static_cast<std::size_t>(end - start));
        if (const char16_t fence = fenceOf(content)) {
            if (openFence == 0)
                openFence = fence;
            else if (openFence == fence)
                openFence = 0;
        } else if (openFence == 0) {
            if (const auto captures = matcher.match(TextRange{start, end - start})) {
                const TextRange box = *(*captures)[2];
                const TextRange rest = *(*captures)[3];
                const std::u16string_view restText = whole.substr(static_cast<std::size_t>(rest.location),
                                                                  static_cast<std::size_t>(rest.length));
                found.push_back(Todo{.line = line,
                                     .bracketRange = *(*captures)[1],
                                     .boxRange = box,
                                     .textRange = rest,
                                     .text = std::u16string(Utf16::trimmedBlanks(restText)),
                                     .done = whole[static_cast<std::size_t>(box.location)] != u' '});
            }
        }
        if (feed == std::u16string_view::npos)
            break;
        start = fullEnd + 1;
    }
    return found;
}

std::optional<std::u16string> countText(const std::vector<Todo>& todos)
{
    if (todos.empty())
        return std::nullopt;
    const auto open = static_cast<std::size_t>(std::count_if(todos.begin(), todos.end(),
                                                             [](const Todo& todo) { return !todo.done; }));
    std::u16string label = todos.size() == 1 ? u"1 todo" : decimal(todos.size()) + u" todos";
    label += u" \u00B7 ";
    label += open > 0 ? decimal(open) + u" open" : u"all done";
    return label;
}

} // namespace quillmere::TodoParser
