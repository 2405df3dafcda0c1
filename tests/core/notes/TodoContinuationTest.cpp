#include "core/notes/TodoContinuation.h"
#include "tests/core/notes/CursorText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quillmere;
using namespace quillmere::test;

TEST(TodoContinuation, continuesOrEndsATodoListOnReturn)
{
    const struct {
        std::u16string text;                  // "|" marks the cursor
        std::optional<std::u16string> edited; // nothing: an ordinary line break
    } cases[] = {
        {u"- [ ] buy milk|", u"- [ ] buy milk\n- [ ] |"},
        {u"  * [x] call back|", u"  * [x] call back\n  * [ ] |"},
        {u"\t+ [X] tabbed|", u"\t+ [X] tabbed\n\t+ [ ] |"},
        {u"- [ ]foo|", u"- [ ]foo\n- [ ] |"},
        {u"- [ ] |", u"|"},
        {u"- [ ]|", u"|"},
        {u"- [ ]  | \t", u"|"},
        {u"one\n- [ ] |\nthree", u"one\n|\nthree"},
        {u"- [ ] bu|y", std::nullopt},
        {u"|- [ ] buy", std::nullopt},
        {u"- buy|", std::nullopt},
        {u"plain|", std::nullopt},
        {u"- [ ] a\n|", std::nullopt},
        {u"- [ ] one|\r\n- [ ] two", u"- [ ] one\n- [ ] |\r\n- [ ] two"},
        {u"- [ ] |\r\nnext", u"|\r\nnext"},
        {u"- [ ] one\r|\nnext", std::nullopt},
        {u"- [ ] \r|\nnext", u"|\r\nnext"},
        {u"- [ ] one|\u2028next", u"- [ ] one\n- [ ] |\u2028next"},
        {u"intro\u2028  - [ ] two|", u"intro\u2028  - [ ] two\n  - [ ] |"},
        {u"a\u2029- [x] b|\u0085c", u"a\u2029- [x] b\n- [ ] |\u0085c"},
        {u"\U0001F600\n- [ ] \U0001F600|", u"\U0001F600\n- [ ] \U0001F600\n- [ ] |"},
    };
    for (const auto& c : cases) {
        const CursorText input = withoutCursor(c.text);
        const auto edit = TodoContinuation::newline(input.text, input.cursor);
        ASSERT_EQ(edit.has_value(), c.edited.has_value()) << testing::PrintToString(c.text);
        if (edit) {
            EXPECT_EQ(appliedWithCursor(*edit, input.text), *c.edited);
        }
    }
}

TEST(TodoContinuation, givesOffsetsInUtf16Units)
{
    const std::u16string text = u"\U0001F600\r\n- [ ] a";

    const auto edit = TodoContinuation::newline(text, 11);

    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->range, (TextRange{11, 0}));
    EXPECT_EQ(edit->replacement, u"\n- [ ] ");
    EXPECT_EQ(edit->cursor, 18);
}

TEST(TodoContinuation, ignoresACursorOutsideTheText)
{
    EXPECT_FALSE(TodoContinuation::newline(u"- [ ] a", 8));
    EXPECT_FALSE(TodoContinuation::newline(u"- [ ] a", -1));
}
