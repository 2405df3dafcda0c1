#include "core/search/Snippet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct Case {
    std::string text;
    std::vector<std::string> terms;
    std::string snippet;
    std::vector<HighlightRange> highlights; // UTF-16 positions
};

} // namespace

TEST(Snippet, keepsAShortTextWholeWithItsWhiteSpaceCollapsedAndMarksMatchingWords)
{
    const std::vector<Case> cases{
        {"  Meet\n\tAda  Lovelace ", {"ada lovelace"}, "Meet Ada Lovelace", {{5, 8}, {9, 17}}},
        // A combining accent is part of its letter: five UTF-16 units.
        {"Cafe\u0301 au lait", {"CAFÉ"}, "Cafe\u0301 au lait", {{0, 5}}},
        // Emoji take two UTF-16 units each, and a skin tone two more.
        {"🙂 harbour", {"harbour"}, "🙂 harbour", {{3, 10}}},
        {"👍🏽 harbour", {"harbour"}, "👍🏽 harbour", {{5, 12}}},
        {"Die Straße", {"strasse"}, "Die Straße", {{4, 10}}},
        {"STRASSE", {"Straße"}, "STRASSE", {{0, 7}}},
        {"Zürich, ZURICH and Zurichs", {"zurich"}, "Zürich, ZURICH and Zurichs", {{0, 6}, {8, 14}}},
        {"harbour to harbour", {"harbour"}, "harbour to harbour", {{0, 7}, {11, 18}}},
        {"nothing here", {}, "nothing here", {}},
        {"", {"harbour"}, "", {}},
        // A byte that is no UTF-8 reads as U+FFFD, and positions count it so.
        {"ab \xff harbour", {"harbour"}, "ab \uFFFD harbour", {{5, 12}}},
    };
    for (const Case& each : cases) {
        const Snippet snippet = Snippet::make(each.text, each.terms);
        EXPECT_EQ(snippet.text, each.snippet) << each.text;
        EXPECT_EQ(snippet.highlights, each.highlights) << each.text;
    }
}

TEST(Snippet, cutsALongTextOnBlanksAroundItsFirstMatch)
{
    const std::vector<Case> cases{
        // The match opens the text: no leading mark, the end cut back to a blank.
        {"harbour" + repeated(" lorem", 40), {"harbour"}, "harbour" + repeated(" lorem", 25) + "…", {{0, 7}}},
        // The match closes the text: the last 160 characters, moved on to just after a blank.
        {repeated("lorem ", 40) + "harbour", {"harbour"}, "…" + repeated("lorem ", 25) + "harbour", {{151, 158}}},
        // In the middle: the match a third of the way in, both ends on blanks.
        {repeated("lorem ", 30) + "harbour" + repeated(" lorem", 30),
         {"harbour"},
         "…" + repeated("lorem ", 8) + "harbour" + repeated(" lorem", 16) + "…",
         {{49, 56}}},
        // No match: the beginning, cut back to the last blank.
        {"lorem" + repeated(" lorem", 39), {"harbour"}, "lorem" + repeated(" lorem", 25) + "…", {}},
        // Characters are counted as the user sees them; highlights in UTF-16 units.
        {repeated("🙂 ", 100) + "harbour", {"harbour"}, "…" + repeated("🙂 ", 76) + "harbour", {{229, 236}}},
    };
    for (const Case& each : cases) {
        const Snippet snippet = Snippet::make(each.text, each.terms);
        EXPECT_EQ(snippet.text, each.snippet) << each.text;
        EXPECT_EQ(snippet.highlights, each.highlights) << each.text;
    }
}

TEST(Snippet, cutsOnlyOnBlanksThatLeaveTheMatchWhole)
{
    const std::string word = repeated("x", 200);

    // The blank just before the match is the last chance to start on one.
    EXPECT_EQ(Snippet::make(word + " harbour", {"harbour"}, 20), (Snippet{"…harbour", {{1, 8}}}));
    // The blank directly after the match is never an end: the window stays whole.
    EXPECT_EQ(Snippet::make("harbour " + word, {"harbour"}, 20),
              (Snippet{"harbour " + repeated("x", 12) + "…", {{0, 7}}}));
    // Without any blank the cut falls inside a word.
    EXPECT_EQ(Snippet::make(word, {}, 20), (Snippet{repeated("x", 20) + "…", {}}));
}
