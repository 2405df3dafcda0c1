#include "app/widgets/MarkdownHtml.h"

#include "tests/app/widgets/HostileMarkdown.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace quillmere;

namespace {

struct Tag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
};

// The tags of the renderer's output. Text "<" is escaped there, so every "<" opens a tag or a comment.
std::vector<Tag> tagsOf(const std::string& html)
{
    std::vector<Tag> tags;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        if (html.compare(at, 4, "<!--") == 0) {
            at = html.find("-->", at);
            if (at == std::string::npos)
                break;
            continue;
        }
        const std::size_t end = html.find('>', at);
        const std::string inside = html.substr(at + 1, end - at - 1);
        Tag tag;
        std::size_t i = inside[0] == '/' ? 1 : 0;
        while (i < inside.size() && inside[i] != ' ' && inside[i] != '/')
            tag.name += inside[i++];
        while (i < inside.size()) {
            const std::size_t equals = inside.find("=\"", i);
            if (equals == std::string::npos)
                break;
            const std::size_t nameStart = inside.find_last_of(' ', equals) + 1;
            const std::size_t valueEnd = inside.find('"', equals + 2);
            tag.attributes.emplace_back(inside.substr(nameStart, equals - nameStart),
                                        inside.substr(equals + 2, valueEnd - equals - 2));
            i = valueEnd + 1;
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

bool isSafeLink(const std::string& href)
{
    for (const std::string scheme : {"http://", "https://", "mailto:", "quillmere-cite:"}) {
        if (href.starts_with(scheme))
            return true;
    }
    return false;
}

class HostileInput : public ::testing::TestWithParam<test::HostileMarkdown> {};

TEST_P(HostileInput, rendersOnlyTheMarkupOfMarkdownAndSafeLinks)
{
    const std::set<std::string> allowed{"p", "a", "em", "strong", "s", "code", "pre", "br", "hr", "blockquote",
                                        "ul", "ol", "li", "h1", "h2", "h3", "h4", "h5", "h6",
                                        "table", "thead", "tbody", "tr", "th", "td"};
    const std::string html = MarkdownHtml::render(GetParam().markdown);
    for (const Tag& tag : tagsOf(html)) {
        EXPECT_TRUE(allowed.contains(tag.name)) << tag.name << " in " << html;
        for (const auto& [name, value] : tag.attributes) {
            EXPECT_NE(name, "src") << html;
            if (name == "href")
                EXPECT_TRUE(isSafeLink(value)) << value;
            else
                EXPECT_TRUE(name == "class" || name == "align" || name == "start") << name << " in " << html;
        }
    }
}

TEST_P(HostileInput, keepsTheReadableText)
{
    EXPECT_NE(MarkdownHtml::render(GetParam().markdown).find(GetParam().keeps), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Markdown, HostileInput, ::testing::ValuesIn(test::hostileMarkdown()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkdownHtml, showsAnImageAsItsAltText)
{
    EXPECT_EQ(MarkdownHtml::render("a ![chart of *sales*](https://example.org/c.png) b"),
              "<p>a chart of <em>sales</em> b</p>\n");
}

TEST(MarkdownHtml, keepsWebMailAndCitationLinks)
{
    EXPECT_EQ(MarkdownHtml::render("[web](https://example.org/a?b=1&c=2) [mail](mailto:anna@example.org) "
                                   "[\\[3\\]](quillmere-cite:3) [up](HTTP://example.org)"),
              "<p><a href=\"https://example.org/a?b=1&amp;c=2\">web</a> "
              "<a href=\"mailto:anna@example.org\">mail</a> <a href=\"quillmere-cite:3\">[3]</a> "
              "<a href=\"HTTP://example.org\">up</a></p>\n");
}

TEST(MarkdownHtml, turnsAnAutolinkedAddressIntoAWebLink)
{
    EXPECT_EQ(MarkdownHtml::render("www.example.org and anna@example.org"),
              "<p><a href=\"http://www.example.org\">www.example.org</a> and "
              "<a href=\"mailto:anna@example.org\">anna@example.org</a></p>\n");
}

TEST(MarkdownHtml, rendersTaskBoxesAsCheckedAndUncheckedItems)
{
    EXPECT_EQ(MarkdownHtml::render("- [ ] open\n- [x] done\n- plain\n"),
              "<ul>\n<li class=\"unchecked\">open</li>\n<li class=\"checked\">done</li>\n<li>plain</li>\n</ul>\n");
}

TEST(MarkdownHtml, rendersTaskBoxesOfALooseList)
{
    EXPECT_EQ(MarkdownHtml::render("- [x] done\n\n- [ ] open\n"),
              "<ul>\n<li class=\"checked\">\n<p>done</p>\n</li>\n<li class=\"unchecked\">\n<p>open</p>\n</li>\n</ul>\n");
}

TEST(MarkdownHtml, rendersTablesAndStrikethrough)
{
    EXPECT_EQ(MarkdownHtml::render("| day | hours |\n|:--|--:|\n| Mon | ~~8~~ 7 |\n"),
              "<table>\n<thead>\n<tr>\n<th align=\"left\">day</th>\n<th align=\"right\">hours</th>\n</tr>\n"
              "</thead>\n<tbody>\n<tr>\n<td align=\"left\">Mon</td>\n<td align=\"right\"><s>8</s> 7</td>\n"
              "</tr>\n</tbody>\n</table>\n");
}

TEST(MarkdownHtml, escapesMarkupWrittenAsCode)
{
    EXPECT_EQ(MarkdownHtml::render("`<del>` and <b>bold</b>\n\n    <li><input type=\"checkbox\" disabled=\"\" /> x\n"),
              "<p><code>&lt;del&gt;</code> and <!-- raw HTML omitted -->bold<!-- raw HTML omitted --></p>\n"
              "<pre><code>&lt;li&gt;&lt;input type=&quot;checkbox&quot; disabled=&quot;&quot; /&gt; x\n</code></pre>\n");
}

} // namespace
