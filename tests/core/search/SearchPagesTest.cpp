#include "core/search/FTSRetriever.h"
#include "core/search/KeywordParser.h"
#include "core/search/SearchEngine.h"
#include "core/storage/AppDatabase.h"
#include "tests/core/search/SearchRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;

namespace {

const TimeZone zone = TimeZone::fixed(3600);
// Local midnight of Tuesday 2024-03-05, one hour east of UTC.
const Instant midnight = instantFromEpochSeconds(1709596800.0 - 3600);

Instant at(int day, int hour, double minute = 0)
{
    return midnight + Seconds(day * 86400.0 + hour * 3600.0 + minute * 60.0);
}

// Results read page by page must show exactly what reading every hit shows: the same hits in the same
// order, the same counts, page after page.
class SearchPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const SearchRecords::Window editor{"org.gnome.TextEditor", "Text Editor", "budget report.ods", std::nullopt};
        const SearchRecords::Window browser{"com.google.Chrome", "Chrome", "Budget", "https://docs.example.com/budget"};
        const SearchRecords::Window vault{"org.keepassxc.KeePassXC", "KeePassXC", "budget vault", std::nullopt};
        // Two days of spans a minute apart, 50 s long: runs of three spans of one window merge into one hit,
        // so merged hits straddle the pages and the batches the reading takes.
        int id = 1;
        for (int day = 0; day < 2; ++day) {
            for (int i = 0; i < 90; ++i) {
                const Instant start = at(day, 9, i);
                const auto& window = i % 15 == 7 ? vault : ((i / 3) % 2 == 0 ? editor : browser);
                records.span(id++, start, start + Seconds(50), window);
                if (i % 4 == 0) {
                    records.screenshot(id, start + Seconds(20), window);
                    records.analysis(id++, start + Seconds(30), "The budget report on screen.");
                }
            }
        }
        // Before the day's start at 04:00 a note belongs to the day before.
        records.note(id++, at(1, 2), "Budget at night", "the report of the budget");
        records.summary("2024-03-05", at(0, 19), at(0, 18), "A budget day.");
        records.note(id++, at(1, 12), "Lunch", "nothing to see");
    }

    // Reads on page by page and checks each page against every hit read at once.
    void expectPagesMatchEveryHit(const SearchQuery& query)
    {
        const SearchResults every = engine.results(query, options);
        SearchResults paged = engine.firstPages(query, options, 1);
        EXPECT_EQ(paged.counts(), SearchCounts(every.hits));
        EXPECT_EQ(paged.hitCount(), static_cast<int>(every.hits.size()));
        for (int pages = 1; pages <= 8; ++pages) {
            paged = engine.morePages(paged, options, pages);
            const std::size_t shown = std::min<std::size_t>(every.hits.size(), pages * SearchEngine::pageSize);
            EXPECT_EQ(paged.shownHits(pages), std::vector<SearchHit>(every.hits.begin(), every.hits.begin() + shown))
                << pages << " pages";
            EXPECT_EQ(paged.hasMore(pages), every.hasMore(pages));
        }
        EXPECT_FALSE(paged.paging) << "eight pages read every hit";
        EXPECT_EQ(paged.hits, every.hits);
    }

    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    SearchRecords records{db};
    SearchEngine engine{db, {std::make_shared<FTSRetriever>()}};
    SearchOptions options{
        PrivateRules({PrivateRule(Uuid::random(), "org.keepassxc.KeePassXC", std::nullopt, std::nullopt, std::nullopt)}),
        240, 300, zone, zone};
};

TEST_F(SearchPagesTest, pagesReadOnDemandShowWhatReadingEveryHitShows)
{
    SearchQuery phrase = KeywordParser::query("");
    phrase.terms.emplace_back("budget report");
    const struct {
        const char* name;
        SearchQuery query;
    } cases[] = {
        {"one word", KeywordParser::query("report")},
        {"a word in every record", KeywordParser::query("budget")},
        {"two words", KeywordParser::query("budget screen")},
        {"a phrase", phrase},
        {"a prefix of a word", KeywordParser::query("budg")},
        {"no hits", KeywordParser::query("xylophone")},
    };
    for (const auto& [name, query] : cases) {
        SCOPED_TRACE(name);
        expectPagesMatchEveryHit(query);
    }
}

TEST_F(SearchPagesTest, theFirstPageReadsOnlyWhatItShowsAndCountsTheRest)
{
    const SearchResults every = engine.results(KeywordParser::query("budget"), options);
    const SearchResults first = engine.firstPages(KeywordParser::query("budget"), options, 1);

    ASSERT_TRUE(first.paging);
    EXPECT_LT(first.hits.size(), every.hits.size());
    EXPECT_GE(first.completeHitCount(), static_cast<std::size_t>(SearchEngine::pageSize));
    EXPECT_EQ(first.counts().days, 2) << "the note at 02:00 and the summary belong to the first day of spans";
}

TEST_F(SearchPagesTest, aPeopleQuestionReadsEveryHitAtOnce)
{
    SearchQuery question = KeywordParser::query("budget");
    question.intent = SearchQuery::Intent::when;

    const SearchResults found = engine.firstPages(question, options, 1);

    EXPECT_FALSE(found.paging);
    EXPECT_EQ(found, engine.results(question, options));
}

} // namespace
