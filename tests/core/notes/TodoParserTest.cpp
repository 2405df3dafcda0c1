#include "core/notes/TodoParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

using namespace quillmere;

namespace {

// A todo as the table gives it: where its bracket and its text start, counted in UTF-16 units.
struct Expected {
    std::int32_t line;
    std::int32_t bracket;
    std::int32_t textStart;
    std::int32_t textLength;
    std::u16string text;
    bool done;
};

Todo todo(const Expected& e)
{
    return Todo{.line = e.line,
                .bracketRange = {e.bracket, 3},
                .boxRange = {e.bracket + 1, 1},
                .textRange = {e.textStart, e.textLength},
                .text = e.text,
                .done = e.done};
}

struct ParseCase {
    const char* name;
    std::u16string text;
    std::vector<Expected> todos;
};

const ParseCase parseCases[] = {
    {"hyphen", u"- [ ] buy milk", {{0, 2, 6, 8, u"buy milk", false}}},
    {"indented star, lower-case x", u"  * [x] call the bank", {{0, 4, 8, 13, u"call the bank", true}}},
    {"plus, upper-case X", u"+ [X] done", {{0, 2, 6, 4, u"done", true}}},
    {"indented with tabs", u"\t\t- [ ] tabbed", {{0, 4, 8, 6, u"tabbed", false}}},
    {"padded text is trimmed, its range is not", u"- [ ]  padded  ", {{0, 2, 6, 9, u"padded", false}}},
    {"no text", u"- [ ]", {}},
    {"only blanks after the box", u"- [ ]   ", {}},
    {"two blanks after the bullet", u"-  [ ] two blanks", {}},
    {"no blank after the box", u"- [ ]x", {}},
    {"no blank after the bullet", u"-[ ] x", {}},
    {"numbered", u"1. [ ] numbered", {}},
    {"quoted", u"> - [ ] quoted", {}},
    {"other box character", u"- [y] maybe", {}},
    {"lines in text order",
     u"# Plan\n- [ ] one\nprose\n* [x] two",
     {{1, 9, 13, 3, u"one", false}, {3, 25, 29, 3, u"two", true}}},
    {"emoji on an earlier line counts two units",
     u"\U0001F600 note\n- [ ] after",
     {{1, 10, 14, 5, u"after", false}}},
    {"emoji in the text",
     u"- [ ] \U0001F600 party\n- [x] next",
     {{0, 2, 6, 8, u"\U0001F600 party", false}, {1, 17, 21, 4, u"next", true}}},
    {"CR LF line ends leave the CR out",
     u"intro\r\n- [ ] one\r\n- [x] two\r\n",
     {{1, 9, 13, 3, u"one", false}, {2, 20, 24, 3, u"two", true}}},
    {"U+2028 does not end a line for the line count",
     u"note\u2028more\n- [ ] three",
     {{1, 12, 16, 5, u"three", false}}},
    {"U+2028 at the line's end stays out of the text", u"- [ ] one\u2028", {{0, 2, 6, 3, u"one", false}}},
    {"backquote fence hides todos",
     u"```\n- [ ] hidden\n```\n- [ ] shown",
     {{3, 23, 27, 5, u"shown", false}}},
    {"tilde fence hides todos",
     u"~~~\n- [ ] hidden\n~~~\n- [ ] shown",
     {{3, 23, 27, 5, u"shown", false}}},
    {"indented fences with a language name",
     u"  ```cpp\n- [ ] hidden\n\t```\n- [ ] shown",
     {{3, 29, 33, 5, u"shown", false}}},
    {"tildes inside a backquote block do not close it",
     u"```\n~~~\n- [ ] hidden\n```\n- [ ] shown",
     {{4, 27, 31, 5, u"shown", false}}},
    {"a fence line is no todo", u"``` - [ ] fenced\n```\n- [ ] shown", {{2, 23, 27, 5, u"shown", false}}},
    {"an unclosed fence hides every later todo",
     u"- [ ] before\n```\n- [ ] inside\n\n- [ ] after",
     {{0, 2, 6, 6, u"before", false}}},
    {"fences with CR LF line ends",
     u"```\r\n- [ ] hidden\r\n```\r\n- [ ] shown",
     {{3, 26, 30, 5, u"shown", false}}},
};

void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class TodoParsing : public ::testing::TestWithParam<ParseCase> {};

} // namespace

TEST_P(TodoParsing, findsTheTodoLinesOfAText)
{
    const ParseCase& c = GetParam();
    std::vector<Todo> expected;
    for (const Expected& e : c.todos)
        expected.push_back(todo(e));

    const std::vector<Todo> found = TodoParser::todos(c.text);

    EXPECT_EQ(found, expected);
    for (const Todo& t : found) {
        EXPECT_EQ(c.text.substr(t.bracketRange.location, 1), u"[");
        EXPECT_EQ(c.text.substr(t.bracketRange.end() - 1, 1), u"]");
        const char16_t box = c.text[t.boxRange.location];
        EXPECT_TRUE(t.done ? box == u'x' || box == u'X' : box == u' ');
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, TodoParsing, ::testing::ValuesIn(parseCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(TodoCount, namesTheTodosAndHowManyAreOpen)
{
    const struct {
        std::u16string text;
        std::optional<std::u16string> label;
    } cases[] = {
        {u"no todos here", std::nullopt},
        {u"- [x] a", u"1 todo \u00B7 all done"},
        {u"- [ ] a", u"1 todo \u00B7 1 open"},
        {u"- [ ] a\n- [X] b\n- [ ] c", u"3 todos \u00B7 2 open"},
        {u"- [x] a\n- [X] b", u"2 todos \u00B7 all done"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TodoParser::countText(TodoParser::todos(c.text)), c.label);
}
