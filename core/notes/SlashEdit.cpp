#include "core/notes/SlashEdit.h"

#include "core/notes/LinePattern.h"
#include "core/notes/TextLine.h"
#include "core/notes/Utf16.h"

#include <algorithm>

namespace quillmere::SlashEdit {

namespace {

const LinePattern& linePrefix()
{
    static const LinePattern pattern(u"^([ \\t]*)(?:([-*+]) (\\[[ xX]\\] )?)?");
    return pattern;
}

// The command's line, and its content with the command taken out. A command reaching past its line's
// end (the editor never passes one) is cut at the line's end.
struct Removal {
    TextLine line;
    std::int32_t slashLocation = 0;
    std::int32_t offset = 0; // of the command inside the line
    std::u16string rest;
};

Removal remove(const std::u16string& text, TextRange slash)
{
    Removal removal;
    removal.line = TextLine::containing(text, slash.location);
    removal.slashLocation = std::clamp(slash.location, removal.line.start, removal.line.end());
    removal.offset = removal.slashLocation - removal.line.start;
    const std::int32_t length = std::clamp(slash.length, 0, removal.line.end() - removal.slashLocation);
    const std::u16string_view content = std::u16string_view(text).substr(
        static_cast<std::size_t>(removal.line.start), static_cast<std::size_t>(removal.line.length));
    removal.rest = std::u16string(content.substr(0, static_cast<std::size_t>(removal.offset)));
    removal.rest += content.substr(static_cast<std::size_t>(removal.offset + length));
    return removal;
}

} // namespace

TextEdit todo(const std::u16string& text, TextRange slash)
{
    Removal removal = remove(text, slash);
    LinePattern::Matcher matcher(linePrefix(), removal.rest);
    // The pattern's parts are all optional, so it matches every line.
    const LinePattern::Captures captures =
        matcher.match(TextRange{0, Utf16::length(removal.rest)}).value_or(LinePattern::Captures(4));
    std::u16string_view insertion;
    std::int32_t at = 0;
    if (captures[3]) {
        at = 0;
    } else if (!captures[2]) {
        insertion = u"- [ ] ";
        at = captures[1] ? captures[1]->end() : 0;
    } else {
        insertion = u"[ ] ";
        at = captures[0]->end();
    }
    std::u16string line = std::move(removal.rest);
    line.insert(static_cast<std::size_t>(at), insertion);
    const std::int32_t shift = removal.offset >= at ? Utf16::length(insertion) : 0;
    return TextEdit{.range = TextRange{removal.line.start, removal.line.length},
                    .replacement = std::move(line),
                    .cursor = removal.slashLocation + shift};
}

TextEdit heading(const std::u16string& text, TextRange slash)
{
    Removal removal = remove(text, slash);
    return TextEdit{.range = TextRange{removal.line.start, removal.line.length},
                    .replacement = u"## " + removal.rest,
                    .cursor = removal.slashLocation + 3};
}

TextEdit replace(const std::u16string&, TextRange slash, const std::u16string& replacement)
{
    return TextEdit{.range = slash, .replacement = replacement, .cursor = slash.location + Utf16::length(replacement)};
}

} // namespace quillmere::SlashEdit
