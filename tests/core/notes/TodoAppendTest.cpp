#include "core/notes/TodoAppend.h"
#include "tests/core/notes/CursorText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quillmere;
using namespace quillmere::test;

TEST(TodoAppend, makesTheTrimmedTextTheBodysLastTodoLine)
{
    const struct {
        std::u16string body;
        std::u16string text;
        std::optional<std::u16string> appended; // "|" marks the cursor
    } cases[] = {
        {u"Shopping", u"  call back \n", u"Shopping\n- [ ] call back|"},
        {u"", u"call back", u"- [ ] call back|"},
        {u"- [ ] a\n", u"b", u"- [ ] a\n- [ ] b|"},
        {u"- [ ] a\r\n", u"b", u"- [ ] a\r\n- [ ] b|"},
        {u"- [ ] a\u2028", u"b", u"- [ ] a\u2028\n- [ ] b|"},
        {u"\U0001F600", u"\U0001F389 party", u"\U0001F600\n- [ ] \U0001F389 party|"},
        {u"Shopping", u"   ", std::nullopt},
        {u"Shopping", u"\u2028\t\n", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto edit = TodoAppend::edit(c.body, c.text);
        ASSERT_EQ(edit.has_value(), c.appended.has_value());
        if (!edit)
            continue;
        EXPECT_EQ(edit->range, (TextRange{static_cast<std::int32_t>(c.body.size()), 0}));
        EXPECT_EQ(appliedWithCursor(*edit, c.body), *c.appended);
    }
}

TEST(TextEdit, cutsARangeReachingOutsideItsTextToTheText)
{
    const TextEdit edit{.range = {3, 10}, .replacement = u"!", .cursor = 4};

    EXPECT_EQ(edit.applied(u"abcdef"), u"abc!");
    EXPECT_EQ((TextEdit{.range = {-2, 3}, .replacement = u"X", .cursor = 1}).applied(u"abc"), u"Xbc");
    EXPECT_EQ((TextEdit{.range = {9, 0}, .replacement = u"X", .cursor = 4}).applied(u"abc"), u"abcX");
}
