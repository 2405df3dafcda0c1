#include "core/base/Text.h"

#include <gtest/gtest.h>

using namespace quillmere;

TEST(Text, trimsUnicodeSpaceAndLineBreaksAtBothEnds)
{
    EXPECT_EQ(Text::trimmed("\u00a0\t hello world \n\u2028"), "hello world");
    EXPECT_EQ(Text::trimmed(" \n "), "");
}

TEST(Text, comparesCanonicallyEquivalentSpellingsAsEqual)
{
    EXPECT_TRUE(Text::canonicallyEqual("caf\u00e9", "cafe\u0301"));
    EXPECT_FALSE(Text::canonicallyEqual("cafe", "caf\u00e9"));
}

TEST(Text, findsCaseFoldedNeedles)
{
    EXPECT_TRUE(Text::caseFoldedContains("Stra\u00dfe und MEHR", "strasse"));
    EXPECT_TRUE(Text::caseFoldedContains("Hello World", "o w"));
    EXPECT_FALSE(Text::caseFoldedContains("Hello", "help"));
}

TEST(Text, foldsTextsForSearchingAcrossCaseWidthAndInvisibleCharacters)
{
    EXPECT_EQ(Text::searchFolded("My\u00a0Bank"), "my bank");
    EXPECT_EQ(Text::searchFolded("bank\u00ading bank\u200bing"), "banking banking");
    EXPECT_EQ(Text::searchFolded("\uff22\uff21\uff2e\uff2b"), "bank");
    EXPECT_EQ(Text::searchFolded("\u0130STANBUL"), "istanbul");
    EXPECT_EQ(Text::searchFolded("Stra\u00dfe"), "strasse");
    EXPECT_EQ(Text::searchFolded("cafe\u0301"), "caf\u00e9");
    EXPECT_EQ(Text::searchFolded("a\xff" "b"), "a\uFFFD" "b");
}

TEST(Text, countsUserPerceivedCharacters)
{
    EXPECT_EQ(Text::graphemeCount("e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467a"), 3u);
    EXPECT_EQ(Text::graphemePrefix("e\u0301xyz", 2), "e\u0301x");
}

TEST(Text, replacesIllFormedUtf8)
{
    EXPECT_FALSE(Text::isValidUtf8("a\xff" "b"));
    EXPECT_EQ(Text::repairedUtf8("a\xff" "b"), "a\uFFFD" "b");
    EXPECT_EQ(Text::repairedUtf8("ok \u00e9"), "ok \u00e9");
}

TEST(Text, regexReportsGroupsAsByteOffsets)
{
    const Text::Regex regex("(\\d+)-(x)?");
    const auto match = regex.firstMatch("\u00e9\u00e9 42-");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->begin, 5u);
    EXPECT_EQ(match->groups[1], "42");
    EXPECT_FALSE(match->groups[2]);
    EXPECT_EQ(regex.replaceAll("1-x 2-", "<$1>"), "<1> <2>");
    EXPECT_THROW(Text::Regex("("), std::invalid_argument);
}
