#include "core/search/FTSRetriever.h"
#include "core/search/KeywordParser.h"
#include "core/search/SearchEngine.h"
#include "core/storage/AppDatabase.h"
#include "tests/core/search/SearchRecords.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const TimeZone zone = TimeZone::fixed(3600);
// Local midnight of Tuesday 2024-03-05, one hour east of UTC.
const Instant midnight = instantFromEpochSeconds(1709596800.0 - 3600);

Instant at(int hour, int minute = 0)
{
    return midnight + Seconds(hour * 3600.0 + minute * 60.0);
}

SearchRecords::Window chatWith(const std::string& name)
{
    return SearchRecords::Window{"com.microsoft.teams2", "Microsoft Teams", "Chat | " + name, std::nullopt};
}

// "note 2" for each hit: its kind and oldest source row.
std::vector<std::string> hitTexts(const std::vector<SearchHit>& hits)
{
    std::vector<std::string> texts;
    for (const SearchHit& hit : hits)
        texts.push_back(std::string(searchKindText(hit.kind)) + " " + std::to_string(hit.sourceId()));
    return texts;
}

// "Ada Lovelace: call 10:00, chat 09:00" for each group, local times of day.
std::vector<std::string> groupTexts(const std::vector<PersonGroup>& groups)
{
    std::vector<std::string> texts;
    for (const PersonGroup& group : groups) {
        std::string text = group.person + ":";
        for (const Contact& contact : group.contacts) {
            const int minutes = (static_cast<int>((contact.start - midnight).count()) / 60 % 1440 + 1440) % 1440;
            char time[8];
            std::snprintf(time, sizeof time, "%02d:%02d", minutes / 60, minutes % 60);
            text += std::string(text.back() == ':' ? " " : ", ") + std::string(Contact::channelText(contact.channel))
                + " " + time;
        }
        texts.push_back(text);
    }
    return texts;
}

class SearchResultsTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    SearchRecords records{db};
    SearchEngine engine{db, {std::make_shared<FTSRetriever>()}};
    SearchOptions options{PrivateRules::none, 240, 300, zone, zone};

    // A day with Ada Lovelace (two chats merged, a call) and Ada Yonath (a chat), notes around them, and a
    // chat the day before.
    void recordTheDay()
    {
        records.span(1, at(-14), at(-13, 50), chatWith("Ada Lovelace"));
        records.span(2, at(9), at(9, 5), chatWith("Ada Lovelace"));
        records.span(3, at(9, 8), at(9, 10), chatWith("Ada Lovelace"));
        records.span(4, at(11), at(11, 5), chatWith("Ada Yonath"));
        records.meeting(5, at(10), at(10, 30), "Ada Lovelace <> Charles Babbage");
        records.note(1, at(10, 10), "Call", "Ada Lovelace wants the budget");
        records.note(2, at(11, 30), "After", "Budget for Ada Lovelace");
        records.note(3, at(12), "Both", "Ada Yonath and Ada Lovelace on the budget");
        records.note(4, at(13), "Other", "Grace on the budget");
        records.note(5, at(14), "Stranger", "Zed called");
    }

    SearchResults results(SearchQuery query) { return engine.results(query, options); }

    SearchRange fixtureDay() const { return SearchRange(DayRange({2024, 3, 5}, 240, zone)); }
};

std::vector<Term> termsOf(std::initializer_list<const char*> texts)
{
    std::vector<Term> terms;
    for (const char* text : texts)
        terms.emplace_back(text);
    return terms;
}

} // namespace

TEST_F(SearchResultsTest, anEmptyQueryFindsNothingAndLeavesTheDatabaseAlone)
{
    recordTheDay();

    const SearchResults found = results(KeywordParser::query("the ?!"));

    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(found.contactCount(), 0);
    EXPECT_GT(queryInt(*db, "SELECT count(*) FROM search_docs WHERE text_hash IS NULL"), 0) << "no hash fill";
}

TEST_F(SearchResultsTest, aTopicSearchNeedsEveryTermAndEveryNamedPersonAsAPhrase)
{
    recordTheDay();

    const SearchResults found = results(
        SearchQuery{.intent = SearchQuery::Intent::what, .people = {"Ada Lovelace"}, .terms = termsOf({"budget"})});

    EXPECT_THAT(hitTexts(found.hits), ElementsAre("note 3", "note 2", "note 1"));
    EXPECT_THAT(found.groups, IsEmpty());
    EXPECT_THAT(found.matchedPeople, IsEmpty());
    EXPECT_THAT(found.shownTerms(), ElementsAre("budget", "Ada Lovelace"));
}

TEST_F(SearchResultsTest, aKeywordSearchFindsTheWordsOfTheTypedText)
{
    recordTheDay();

    const SearchResults found = results(KeywordParser::query("What about the BUDGET?"));

    EXPECT_THAT(hitTexts(found.hits), ElementsAre("note 4", "note 3", "note 2", "note 1"));
    EXPECT_EQ(found.counts()->hits, 4);
    EXPECT_THAT(found.dayGroups().size(), 1u);
}

TEST_F(SearchResultsTest, aSearchForAPersonListsTheChatRunsAndCallsOfTheDayAndTheRecordsOutsideThem)
{
    recordTheDay();

    const SearchResults found = results(SearchQuery{
        .intent = SearchQuery::Intent::when, .people = {"ada"}, .range = fixtureDay(), .terms = termsOf({"budget"})});

    EXPECT_THAT(found.matchedPeople,
                ElementsAre(std::pair{std::string("ada"), std::vector<std::string>{"Ada Lovelace", "Ada Yonath"}}));
    EXPECT_THAT(groupTexts(found.groups),
                ElementsAre("Ada Yonath: chat 11:00", "Ada Lovelace: call 10:00, chat 09:00"));
    EXPECT_THAT(found.groups[1].contacts[1].spanIds, ElementsAre(2, 3));
    EXPECT_EQ(found.contactCount(), 3);
    // The note written during the call is shown by the call.
    EXPECT_THAT(hitTexts(found.hits), ElementsAre("note 3", "note 2"));
    EXPECT_THAT(found.shownTerms(), ElementsAre("budget"));
}

TEST_F(SearchResultsTest, aRecordThatNamesTwoOfThePeopleComesOnce)
{
    recordTheDay();

    const SearchResults found = results(SearchQuery{.intent = SearchQuery::Intent::when,
                                                    .people = {"Ada Yonath", "Ada Lovelace", "Ada Yonath"},
                                                    .terms = termsOf({"budget"})});

    EXPECT_THAT(hitTexts(found.hits), ElementsAre("note 3", "note 2"));
    EXPECT_THAT(groupTexts(found.groups),
                ElementsAre("Ada Yonath: chat 11:00", "Ada Lovelace: call 10:00, chat 09:00, chat 10:00"));
}

TEST_F(SearchResultsTest, somebodyUnknownHasNoGroupButTheRecordsThatNameThem)
{
    recordTheDay();

    const SearchResults found = results(SearchQuery{.intent = SearchQuery::Intent::when, .people = {"Zed"}});

    EXPECT_THAT(found.matchedPeople, ElementsAre(std::pair{std::string("Zed"), std::vector<std::string>{}}));
    EXPECT_THAT(found.groups, IsEmpty());
    EXPECT_THAT(hitTexts(found.hits), ElementsAre("note 5"));
}

TEST_F(SearchResultsTest, aQuestionAboutPeopleWithoutNamesListsEverybodyMetAndNoHits)
{
    recordTheDay();

    const SearchResults found = results(
        SearchQuery{.intent = SearchQuery::Intent::when, .range = fixtureDay(), .terms = termsOf({"budget"})});

    EXPECT_THAT(groupTexts(found.groups), ElementsAre("Ada Yonath: chat 11:00", "Ada Lovelace: call 10:00, chat 09:00",
                                                      "Charles Babbage: call 10:00"));
    EXPECT_THAT(found.hits, IsEmpty());
    EXPECT_FALSE(found.isEmpty());
}

TEST_F(SearchResultsTest, showsPagesOfTwentyHits)
{
    for (int i = 1; i <= 21; ++i)
        records.note(i, at(9, i), "Harbour", "");
    SearchResults found = results(KeywordParser::query("harbour"));
    ASSERT_EQ(found.hits.size(), 21u);

    EXPECT_EQ(found.shownHits(0).size(), 20u);
    EXPECT_EQ(found.shownHits(1), found.shownHits(0));
    EXPECT_EQ(found.shownHits(2).size(), 21u);
    EXPECT_TRUE(found.hasMore(1));
    EXPECT_FALSE(found.hasMore(2));
    found.hits.pop_back();
    EXPECT_FALSE(found.hasMore(1));
}
