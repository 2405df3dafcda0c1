#include "core/notes/TodoContinuation.h"

#include "core/notes/LinePattern.h"
#include "core/notes/TextLine.h"
#include "core/notes/Utf16.h"

namespace quillmere::TodoContinuation {

namespace {

const LinePattern& todoLine()
{
    static const LinePattern pattern(u"^([ \\t]*)([-*+]) \\[[ xX]\\]( ?)(.*)$");
    return pattern;
}

} // namespace

std::optional<TextEdit> newline(const std::u16string& text, std::int32_t cursor)
{
    if (cursor < 0 || cursor > Utf16::length(text))
        return std::nullopt;
    const TextLine line = TextLine::containing(text, cursor);
    LinePattern::Matcher matcher(todoLine(), text);
    const auto captures = matcher.match(TextRange{line.start, line.length});
    if (!captures)
        return std::nullopt;
    const auto piece = [&](TextRange range) {
        return std::u16string_view(text).substr(static_cast<std::size_t>(range.location),
                                                static_cast<std::size_t>(range.length));
    };
    if (Utf16::trimmedBlanks(piece(*(*captures)[4])).empty())
        return TextEdit{.range = TextRange{line.start, line.length}, .replacement = {}, .cursor = line.start};
    if (cursor != line.end())
        return std::nullopt;
    std::u16string insertion = u"\n";
    insertion += piece(*(*captures)[1]);
    insertion += piece(*(*captures)[2]);
    insertion += u" [ ] ";
    const std::int32_t after = cursor + Utf16::length(insertion);
    return TextEdit{.range = TextRange{cursor, 0}, .replacement = std::move(insertion), .cursor = after};
}

} // namespace quillmere::TodoContinuation
