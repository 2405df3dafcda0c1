#include "core/notes/SlashEdit.h"
#include "tests/core/notes/CursorText.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillmere;
using namespace quillmere::test;

namespace {

// The range of the first occurrence of the typed command in the text.
TextRange commandIn(const std::u16string& text, const std::u16string& command)
{
    return TextRange{static_cast<std::int32_t>(text.find(command)), static_cast<std::int32_t>(command.size())};
}

struct SlashCase {
    std::u16string text;
    std::u16string edited; // "|" marks the cursor
};

} // namespace

TEST(SlashEdit, todoCommandMakesItsLineATodo)
{
    const SlashCase cases[] = {
        {u"/todo", u"- [ ] |"},
        {u"  buy milk /todo", u"  - [ ] buy milk |"},
        {u"- buy milk/todo", u"- [ ] buy milk|"},
        {u"* [x] done/todo", u"* [x] done|"},
        {u"- [ ] /todo", u"- [ ] |"},
        {u"-buy/todo", u"- [ ] -buy|"},
        {u"buy /todomilk", u"- [ ] buy |milk"},
        {u"\t+ buy/todo", u"\t+ [ ] buy|"},
        // Typed inside the indentation, before the insertion: the cursor stays where the command stood.
        {u"\t/todo\tbuy", u"\t|\t- [ ] buy"},
        {u"first\r\nbuy milk /todo\r\nlast", u"first\r\n- [ ] buy milk |\r\nlast"},
        {u"first\u2028buy /todo\u2028last", u"first\u2028- [ ] buy |\u2028last"},
        {u"a\rb/todo\nc", u"a\r- [ ] b|\nc"},
        {u"a\u0085b/todo\u2029c", u"a\u0085- [ ] b|\u2029c"},
        {u"\U0001F600\n\U0001F600 /todo", u"\U0001F600\n- [ ] \U0001F600 |"},
    };
    for (const SlashCase& c : cases)
        EXPECT_EQ(appliedWithCursor(SlashEdit::todo(c.text, commandIn(c.text, u"/todo")), c.text), c.edited);
}

TEST(SlashEdit, todoCommandReplacesExactlyTheLinesContent)
{
    const std::u16string text = u"\U0001F600\r\n  buy /todo\r\nnext";

    const TextEdit edit = SlashEdit::todo(text, commandIn(text, u"/todo"));

    EXPECT_EQ(edit.range, (TextRange{4, 11}));
    EXPECT_EQ(edit.replacement, u"  - [ ] buy ");
    EXPECT_EQ(edit.cursor, 16);
}

TEST(SlashEdit, headingCommandPutsAHeadingMarkBeforeItsLine)
{
    const SlashCase cases[] = {
        {u"Plan/heading", u"## Plan|"},
        {u"# Plan/heading", u"## # Plan|"},
        {u"Pl/headingan", u"## Pl|an"},
        {u"a\r\nPlan/heading\r\n", u"a\r\n## Plan|\r\n"},
        {u"a\u2028\U0001F600/heading\u2028b", u"a\u2028## \U0001F600|\u2028b"},
    };
    for (const SlashCase& c : cases)
        EXPECT_EQ(appliedWithCursor(SlashEdit::heading(c.text, commandIn(c.text, u"/heading")), c.text), c.edited);
}

TEST(SlashEdit, replaceCommandPutsItsTextInPlaceOfTheCommandOnly)
{
    const std::u16string text = u"\U0001F600 meet at /time today";
    const TextRange command = commandIn(text, u"/time");

    EXPECT_EQ(appliedWithCursor(SlashEdit::replace(text, command, u"09:30"), text), u"\U0001F600 meet at 09:30| today");
    EXPECT_EQ(appliedWithCursor(SlashEdit::replace(text, command, u""), text), u"\U0001F600 meet at | today");
}

TEST(SlashEdit, cutsACommandReachingPastItsLineAtTheLinesEnd)
{
    const std::u16string text = u"buy /todo\nnext";

    const TextEdit edit = SlashEdit::todo(text, TextRange{4, 40});

    EXPECT_EQ(appliedWithCursor(edit, text), u"- [ ] buy |\nnext");
}
