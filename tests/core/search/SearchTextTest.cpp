#include "core/search/EpochMilliseconds.h"
#include "core/search/KeywordParser.h"
#include "core/search/SearchQuery.h"
#include "core/search/SearchRange.h"
#include "core/search/SearchText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::vector<std::string> termTexts(std::string_view text)
{
    std::vector<std::string> texts;
    for (const Term& term : KeywordParser::terms(text))
        texts.push_back(term.text);
    return texts;
}

const TimeZone berlin = TimeZone::named("Europe/Berlin").value();

DayRange day(int month, int dayOfMonth)
{
    return DayRange({2025, month, dayOfMonth}, 240, berlin);
}

} // namespace

TEST(SearchText, cutsWordsAtEveryCharacterThatIsNeitherLetterNorNumber)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"don't", {"don", "t"}},
        {"e-mail", {"e", "mail"}},
        {"Q3/2025", {"Q3", "2025"}},
        {"snake_case", {"snake", "case"}},
        {"Cafe\u0301 au lait", {"Cafe\u0301", "au", "lait"}},
        {"\u2167 Ⅷ vs 8½", {"\u2167", "Ⅷ", "vs", "8½"}},
        {"東京 タワー", {"東京", "タワー"}},
        {"🙂 ok!? 👍🏽", {"ok"}},
        {" \n\t,.;", {}},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(SearchText::words(text), words) << text;
}

TEST(SearchText, givesWordRangesInUtf16Units)
{
    EXPECT_THAT(SearchText::wordRanges(u"🙂 e\u0301te, ok"), ElementsAre(HighlightRange{3, 7}, HighlightRange{9, 11}));
    EXPECT_THAT(SearchText::characterBounds(u"a👍🏽e\u0301"), ElementsAre(0, 1, 5, 7));
}

TEST(SearchText, foldsCaseDiacriticsAndSharpS)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Straße", "strasse"}, {"STRAẞE", "strasse"}, {"STRASSE", "strasse"}, {"Zürich", "zurich"},
        {"Zu\u0308rich", "zurich"}, {"ÉCOLE", "ecole"}, {"Ångström", "angstrom"}, {"İstanbul", "istanbul"},
        {"ΣΟΦΊΑ", "σοφια"}, {"東京", "東京"},
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(SearchText::fold(text), folded) << text;
}

TEST(SearchText, findsAPhraseAsAContiguousRunOfFoldedWords)
{
    EXPECT_TRUE(SearchText::containsPhrase("Q3 budget review", "budget"));
    EXPECT_TRUE(SearchText::containsPhrase("Q3 budget review", "BUDGET review"));
    EXPECT_TRUE(SearchText::containsPhrase("Pre-Code-Review Notes", "code review"));
    EXPECT_TRUE(SearchText::containsPhrase("Meeting in Zürich", "zurich"));
    EXPECT_FALSE(SearchText::containsPhrase("Q3 budget review", "review budget"));
    EXPECT_FALSE(SearchText::containsPhrase("Q3 budget review", "budg"));
    EXPECT_FALSE(SearchText::containsPhrase("Q3 budget review", ""));
    EXPECT_FALSE(SearchText::containsPhrase("", "budget"));
    EXPECT_FALSE(SearchText::containsPhrase("budget", "budget review"));
}

TEST(KeywordParser, makesLowerCaseTermsWithoutStopWordsOrRepeats)
{
    EXPECT_THAT(termTexts("What did marketing say about the Q3 budget? Budget!"),
                ElementsAre("marketing", "say", "q3", "budget"));
    EXPECT_THAT(termTexts("Budget budget BUDGET"), ElementsAre("budget"));
    EXPECT_THAT(termTexts("it's Berlin's"), ElementsAre("berlin"));
    EXPECT_THAT(termTexts("Q3 2025"), ElementsAre("q3", "2025"));
    EXPECT_THAT(termTexts("Straße Für Über"), ElementsAre("straße")) << "für and über are stop words as written";
    EXPECT_THAT(termTexts("what is the"), IsEmpty());
    EXPECT_THAT(termTexts("wer war das"), IsEmpty());
    EXPECT_THAT(termTexts(" ?! "), IsEmpty());
}

TEST(KeywordParser, holdsTheEnglishAndGermanStopWordsOnce)
{
    const auto& words = KeywordParser::stopWords();

    EXPECT_EQ(words.size(), 216u);
    for (const char* word : {"a", "t", "until", "could", "nein", "können", "über", "wieso", "sein"})
        EXPECT_TRUE(words.contains(word)) << word;
    EXPECT_FALSE(words.contains("budget"));
}

TEST(SearchQuery, tellsWhetherItIsEmptyAndWhetherItRefinesAKeywordSearch)
{
    const SearchQuery termsOnly = KeywordParser::query("budget");
    EXPECT_FALSE(termsOnly.isEmpty());
    EXPECT_FALSE(termsOnly.refinesKeywords());

    const SearchQuery intentOnly{.intent = SearchQuery::Intent::what};
    EXPECT_FALSE(intentOnly.isEmpty());
    EXPECT_TRUE(intentOnly.refinesKeywords());

    EXPECT_TRUE(KeywordParser::query("the ?").isEmpty());
    EXPECT_FALSE(SearchQuery{}.refinesKeywords());
    EXPECT_TRUE(SearchQuery{.people = {"Ada"}}.refinesKeywords());
    EXPECT_TRUE(SearchQuery{.range = SearchRange(day(12, 12))}.refinesKeywords());
}

TEST(SearchQuery, readsExactlyTheTwoIntentTexts)
{
    EXPECT_EQ(SearchQuery::intentFromText("when"), SearchQuery::Intent::when);
    EXPECT_EQ(SearchQuery::intentFromText("what"), SearchQuery::Intent::what);
    EXPECT_EQ(SearchQuery::intentFromText("When"), std::nullopt);
    EXPECT_EQ(SearchQuery::intentText(SearchQuery::Intent::when), "when");
}

TEST(SearchRange, ordersItsDaysAndSpansFromTheFirstStartToTheLastEnd)
{
    const SearchRange range(day(12, 12), day(12, 8));

    EXPECT_EQ(range.first(), day(12, 8));
    EXPECT_EQ(range.last(), day(12, 12));
    EXPECT_EQ(range.interval(), (InstantRange{day(12, 8).start(), day(12, 12).end()}));
    EXPECT_EQ(range.text(), "Mon 8 Dec – Fri 12 Dec");
    EXPECT_EQ(SearchRange(day(12, 12)).text(), "Fri 12 Dec");
}

TEST(SearchRange, withoutAFirstDayReachesBackToTheDistantPast)
{
    const SearchRange range(std::nullopt, day(12, 12));

    EXPECT_EQ(range.interval().start, distantPast);
    EXPECT_EQ(range.text(), "until Fri 12 Dec");
}
