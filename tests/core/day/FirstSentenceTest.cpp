#include "core/day/FirstSentence.h"

#include <gtest/gtest.h>

using namespace quillmere;

TEST(FirstSentenceTest, takesTheFirstSentenceOfTheFirstTextLine)
{
    EXPECT_EQ(firstSentence("# Wednesday\n\n- **Reviewed** the budget. Then lunch.", 120), "Reviewed the budget.");
    EXPECT_EQ(firstSentence("Version 2.5 shipped! Party", 120), "Version 2.5 shipped!");
    EXPECT_EQ(firstSentence("Was it done?", 120), "Was it done?");
}

TEST(FirstSentenceTest, keepsTheWholeCleanedTextWithoutASentenceEnd)
{
    EXPECT_EQ(firstSentence("  Worked on `parser`\n  and _tests_  ", 120), "Worked on parser and tests");
}

TEST(FirstSentenceTest, removesListAndQuoteMarkersOnceEachInOrder)
{
    EXPECT_EQ(firstSentence("- > quoted item", 120), "quoted item");
    EXPECT_EQ(firstSentence("> - item", 120), "- item");
    EXPECT_EQ(firstSentence("+ plus\n* star", 120), "plus star");
}

TEST(FirstSentenceTest, cutsALongSentenceWithAnEllipsis)
{
    const std::string sentence(200, 'a');
    EXPECT_EQ(firstSentence(sentence, 120), std::string(119, 'a') + "…");
    EXPECT_EQ(firstSentence(std::string(120, 'a'), 120), std::string(120, 'a'));
    // Characters are counted as a reader sees them.
    EXPECT_EQ(firstSentence("e\u0301e\u0301e\u0301", 2), "e\u0301…");
}

TEST(FirstSentenceTest, hasNoCaptionWithoutText)
{
    EXPECT_EQ(firstSentence("# Only\n## Headings", 120), std::nullopt);
    EXPECT_EQ(firstSentence("  \n\t\n", 120), std::nullopt);
    EXPECT_EQ(firstSentence("**__**", 120), std::nullopt);
}

TEST(FirstSentenceTest, treatsCarriageReturnLineEndsAsOneLine)
{
    EXPECT_EQ(firstSentence("First line\r\nsecond line. More", 120), "First line second line.");
    EXPECT_EQ(firstSentence("# Heading\r\nText.", 120), std::nullopt);
}
