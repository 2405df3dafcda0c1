#include "core/notes/TodoToggle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quillmere;

namespace {

// Lines 0 to 10: the same open todo on lines 3 and 9.
const std::u16string twins = u"a\nb\nc\n- [ ] same\ne\nf\ng\nh\ni\n- [ ] same\nk";

struct ToggleCase {
    const char* name;
    std::u16string text;
    std::int32_t line;
    std::u16string expectedText;
    bool done;
    std::optional<std::u16string> toggled;
};

const ToggleCase toggleCases[] = {
    {"checks an open todo", u"- [ ] buy milk", 0, u"buy milk", false, u"- [x] buy milk"},
    {"unchecks a todo done with a lower-case x", u"  * [x] call", 0, u"call", true, u"  * [ ] call"},
    {"unchecks a todo done with an upper-case X", u"+ [X] done", 0, u"done", true, u"+ [ ] done"},
    {"finds a tab-indented todo", u"\t- [ ] tabbed", 0, u"tabbed", false, u"\t- [x] tabbed"},
    {"takes the earlier of two equally near", twins, 6, u"same", false,
     u"a\nb\nc\n- [x] same\ne\nf\ng\nh\ni\n- [ ] same\nk"},
    {"takes the nearer of two", twins, 7, u"same", false, u"a\nb\nc\n- [ ] same\ne\nf\ng\nh\ni\n- [x] same\nk"},
    {"finds a todo that moved to another line", u"new line\n- [ ] a", 0, u"a", false, u"new line\n- [x] a"},
    {"refuses a todo whose text changed", u"- [ ] buy bread", 0, u"buy milk", false, std::nullopt},
    {"refuses to check a checked todo", u"- [x] buy milk", 0, u"buy milk", false, std::nullopt},
    {"compares texts canonically", u"- [ ] caf\u00E9", 0, u"cafe\u0301", false, u"- [x] caf\u00E9"},
    {"compares letter case exactly", u"- [ ] Buy milk", 0, u"buy milk", false, std::nullopt},
    {"compares trimmed texts", u"- [ ]   padded  ", 0, u"padded", false, u"- [x]   padded  "},
    {"leaves todos in code blocks alone", u"```\n- [ ] a\n```", 1, u"a", false, std::nullopt},
    {"counts UTF-16 units after an emoji and CR LF", u"\U0001F600\r\n- [ ] a\r\n- [ ] b", 2, u"b", false,
     u"\U0001F600\r\n- [ ] a\r\n- [x] b"},
    {"counts a U+2028 as a character of its line", u"x\u2028y\n- [ ] a", 1, u"a", false, u"x\u2028y\n- [x] a"},
};

void PrintTo(const ToggleCase& c, std::ostream* out)
{
    *out << c.name;
}

class TodoToggling : public ::testing::TestWithParam<ToggleCase> {};

} // namespace

TEST_P(TodoToggling, flipsTheBoxOfTheMatchingTodoNearestToItsLine)
{
    const ToggleCase& c = GetParam();

    const auto edit = TodoToggle::edit(c.text, c.line, c.expectedText, c.done);

    EXPECT_EQ(TodoToggle::apply(c.text, c.line, c.expectedText, c.done), c.toggled);
    ASSERT_EQ(edit.has_value(), c.toggled.has_value());
    if (edit) {
        EXPECT_EQ(edit->range.length, 1);
        EXPECT_EQ(edit->replacement, c.done ? u" " : u"x");
        EXPECT_EQ(edit->cursor, edit->range.end());
        EXPECT_EQ(edit->applied(c.text), c.toggled);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TodoToggling, ::testing::ValuesIn(toggleCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ? *p : '_';
    return name;
});

TEST(TodoToggle, givesTheBoxRangeInUtf16Units)
{
    const auto edit = TodoToggle::edit(u"\U0001F600\r\n- [ ] a", 1, u"a", false);

    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->range, (TextRange{7, 1})); // a code-point count would say 6
    EXPECT_EQ(edit->cursor, 8);
}
