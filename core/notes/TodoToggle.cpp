#include "core/notes/TodoToggle.h"

#include "core/notes/TodoParser.h"
#include "core/notes/Utf16.h"

#include <cstdlib>

namespace quillmere::TodoToggle {

std::optional<TextEdit> edit(const std::u16string& text, std::int32_t line, const std::u16string& expectedText,
                             bool done)
{
    std::optional<Todo> nearest;
    for (const Todo& todo : TodoParser::todos(text)) {
        if (todo.done != done || !Utf16::canonicallyEqual(todo.text, expectedText))
            continue;
        // Todos come in text order, so only a strictly nearer one replaces an earlier one.
        if (!nearest || std::llabs(std::int64_t{todo.line} - line) < std::llabs(std::int64_t{nearest->line} - line))
            nearest = todo;
    }
    if (!nearest)
        return std::nullopt;
    return TextEdit{.range = nearest->boxRange, .replacement = done ? u" " : u"x", .cursor = nearest->boxRange.end()};
}

std::optional<std::u16string> apply(const std::u16string& text, std::int32_t line,
                                    const std::u16string& expectedText, bool done)
{
    const auto change = edit(text, line, expectedText, done);
    if (!change)
        return std::nullopt;
    return change->applied(text);
}

} // namespace quillmere::TodoToggle
