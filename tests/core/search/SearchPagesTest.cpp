#include "core/search/FTSRetriever.h"
#include "core/search/KeywordParser.h"
#include "core/search/SearchEngine.h"
#include "core/search/SearchIndex.h"
#include "core/storage/AppDatabase.h"
#include "tests/core/search/SearchRecords.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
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

// Every hit of a topic query read straight from search_docs, newest first, private ones left out: what
// the search must show, whatever it reads its documents from.
std::vector<SearchHit> everyHitOfTheDocuments(AppDatabase& db, const SearchQuery& query, const SearchOptions& options)
{
    std::vector<Term> terms = query.terms;
    for (const std::string& person : query.people)
        terms.emplace_back(person);
    const auto match = FTSRetriever::matchText(terms);
    if (!match)
        return {};
    SearchIndex::fillHashes(db);
    return db.read([&](SQLite::Database& connection) {
        SQLite::Statement select(connection, std::string("SELECT ") + SearchDoc::columns
                                                 + " FROM search_fts JOIN search_docs d ON d.doc_id = search_fts.rowid"
                                                   " WHERE search_fts MATCH ? ORDER BY d.started_at DESC, d.doc_id DESC");
        select.bind(1, *match);
        std::vector<SearchDoc> docs;
        while (select.executeStep()) {
            if (auto doc = SearchDoc::fromRow(select); doc && !SearchEngine::isPrivate(*doc, options.rules))
                docs.push_back(std::move(*doc));
        }
        return SearchEngine::makeHits(docs, connection, options);
    });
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

    // Reads on page by page and checks each page against every hit read at once, before the first page.
    // `write` runs after the first page and after each later one, before the pages and counts that follow.
    void expectPagesMatchEveryHit(const SearchQuery& query, const std::function<void()>& write = [] {})
    {
        const SearchResults every = engine.results(query, options);
        EXPECT_EQ(every.hits, everyHitOfTheDocuments(*db, query, options));
        SearchResults paged = engine.firstPages(query, options, 1);
        write();
        const SearchResults counted = engine.counted(paged, options);
        EXPECT_EQ(counted.counts(), SearchCounts(every.hits));
        EXPECT_EQ(counted.hitCount(), static_cast<int>(every.hits.size()));
        // A page more than the hits fill, and never fewer than eight.
        const int lastPage = std::max<int>(8, every.hits.size() / SearchEngine::pageSize + 2);
        for (int pages = 1; pages <= lastPage; ++pages) {
            SCOPED_TRACE(testing::Message() << pages << " pages");
            if (pages > 1)
                write();
            paged = engine.morePages(paged, options, pages);
            const std::size_t shown = std::min<std::size_t>(every.hits.size(), pages * SearchEngine::pageSize);
            EXPECT_EQ(paged.shownHits(pages), std::vector<SearchHit>(every.hits.begin(), every.hits.begin() + shown));
            // Before the count it may offer a page that turns out empty, never hide one.
            if (every.hasMore(pages)) {
                EXPECT_TRUE(paged.hasMore(pages));
            }
            SearchResults pagedCounted = paged;
            if (pagedCounted.paging)
                pagedCounted.paging->counts = counted.counts();
            EXPECT_EQ(pagedCounted.hasMore(pages), every.hasMore(pages));
        }
        EXPECT_FALSE(paged.paging) << lastPage << " pages read every hit";
        EXPECT_EQ(paged.hits, every.hits);
        EXPECT_EQ(paged.dayGroups(), every.dayGroups());
    }

    void execute(const std::string& sql)
    {
        db->write([&](SQLite::Database& connection) { connection.exec(sql); });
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

TEST_F(SearchPagesTest, pagesShowWhatTheDocumentsHoldAfterRecordsAreDeletedChangedAndAdded)
{
    const SearchRecords::Window bank{"com.google.Chrome", "Chrome", "Bank", "https://bank.example.com/budget"};
    execute("DELETE FROM notes WHERE id = (SELECT min(id) FROM notes)");
    execute("DELETE FROM focus_spans WHERE id % 7 = 3");
    execute("DELETE FROM analyses WHERE screenshot_id IN (SELECT id FROM screenshots ORDER BY id LIMIT 3)");
    execute("DELETE FROM screenshots WHERE id IN (SELECT id FROM screenshots ORDER BY id LIMIT 3)");
    // A window turns private, and another leaves the private one.
    execute("UPDATE focus_spans SET url = 'https://bank.example.com/budget' WHERE id % 11 = 5");
    execute("UPDATE focus_spans SET bundle_id = 'org.gnome.TextEditor' WHERE id = 8");
    execute("UPDATE focus_spans SET window_title = 'budget report.ods', tz_offset = 7200 WHERE id % 13 = 4");
    records.span(900, at(0, 23), at(0, 23, 1), bank);
    records.span(901, at(1, 3), at(1, 3, 1), bank);
    records.note(902, at(1, 3, 59), "Late budget", "report");
    records.voice(903, at(0, 10), at(0, 11), "budget call");
    // Rules that test a domain only, a title only, and an application with a domain.
    const std::vector<PrivateRule> ruleSets[] = {
        {PrivateRule(Uuid::random(), std::nullopt, std::nullopt, "bank.example.com", std::nullopt)},
        {PrivateRule(Uuid::random(), std::nullopt, std::nullopt, std::nullopt, "REPORT.ods")},
        {PrivateRule(Uuid::random(), "com.google.Chrome", std::nullopt, "docs.example.com", std::nullopt),
         PrivateRule(Uuid::random(), "org.keepassxc.KeePassXC", std::nullopt, std::nullopt, std::nullopt)},
    };
    for (const auto& rules : ruleSets) {
        options.rules = PrivateRules(rules);
        for (const char* words : {"budget", "report", "budget report", "screen"}) {
            SCOPED_TRACE(words);
            expectPagesMatchEveryHit(KeywordParser::query(words));
        }
    }
}

TEST_F(SearchPagesTest, daysAcrossAChangeOfTheClockAndOfTheZoneCountAsTheDocumentsSay)
{
    const SearchRecords::Window editor{"org.gnome.TextEditor", "Text Editor", "budget.ods", std::nullopt};
    // Berlin's clocks went from 02:00 to 03:00 on 2024-03-31 (day 26 here, counted at +01:00); the day
    // starts at 04:00, so spans at 02:30 UTC+1 and 03:30 UTC+2 belong to the day before, 04:30 UTC+2 not.
    const auto berlin = TimeZone::named("Europe/Berlin");
    ASSERT_TRUE(berlin);
    options.currentZone = *berlin;
    int id = 1000;
    for (const auto& [minutesAfterMidnight, offset] : std::vector<std::pair<int, int>>{
             {-30, 3600}, {60, 3600}, {90, 3600}, {150, 7200}, {180, 7200}, {210, 7200}, {600, 7200}}) {
        const Instant start = at(26, 0, minutesAfterMidnight);
        records.span(id++, start, start + Seconds(50), editor, offset);
    }
    // Travelling: the same instant is a day later at UTC+14 than at UTC-10.
    records.span(id++, at(27, 12), at(27, 12, 1), editor, 14 * 3600);
    records.span(id++, at(27, 12, 2), at(27, 12, 3), editor, -10 * 3600);
    records.summary("2024-03-31", at(26, 20), at(26, 19), "A budget day.");

    for (const char* words : {"budget", "budget ods"}) {
        SCOPED_TRACE(words);
        expectPagesMatchEveryHit(KeywordParser::query(words));
        EXPECT_EQ(engine.counted(engine.firstPages(KeywordParser::query(words), options, 1), options).counts(),
                  SearchCounts(everyHitOfTheDocuments(*db, KeywordParser::query(words), options)));
    }
}

TEST_F(SearchPagesTest, theFirstPageReadsOnlyWhatItShowsAndCountsTheRest)
{
    const SearchResults every = engine.results(KeywordParser::query("budget"), options);
    const SearchResults first = engine.firstPages(KeywordParser::query("budget"), options, 1);

    ASSERT_TRUE(first.paging);
    EXPECT_LT(first.hits.size(), every.hits.size());
    EXPECT_GE(first.completeHitCount(), static_cast<std::size_t>(SearchEngine::pageSize));
    EXPECT_FALSE(first.counts()) << "counted apart";
    EXPECT_TRUE(first.hasMore(1));
    const auto counts = engine.counted(first, options).counts();
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->hits, static_cast<int>(every.hits.size()));
    EXPECT_EQ(counts->days, 2) << "the note at 02:00 and the summary belong to the first day of spans";
}

TEST_F(SearchPagesTest, theCountsTakeInTheDocumentsThereWereWhenTheFirstPageWasRead)
{
    const SearchQuery budget = KeywordParser::query("budget");
    const SearchResults before = engine.results(budget, options);
    const SearchResults first = engine.firstPages(budget, options, 1);

    records.note(950, at(1, 20), "Budget later", "written after the search");
    const auto counts = engine.counted(first, options).counts();

    ASSERT_TRUE(counts);
    EXPECT_EQ(*counts, SearchCounts(before.hits));
}

TEST_F(SearchPagesTest, laterPagesAndTheCountsLeaveOutWhatWasWrittenAfterTheFirstPage)
{
    const SearchRecords::Window editor{"org.gnome.TextEditor", "Text Editor", "budget report.ods", std::nullopt};
    // Records of any kind but spans, at any time of the two days (most older than the first page), that
    // hold the searched words or not.
    std::mt19937 random(43);
    std::int64_t id = 5000;
    const auto writeSome = [&] {
        const auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
        for (int n = pick(4); n > 0; --n) {
            const Instant start = at(pick(2), 4 + pick(20), pick(60));
            const std::string text = pick(3) == 0 ? "lunch" : pick(2) == 0 ? "budget report" : "the budget";
            switch (pick(4)) {
            case 0:
                records.note(++id, start, "Written later", text);
                break;
            case 1:
                records.voice(++id, start, start + Seconds(30), text);
                break;
            case 2:
                records.meeting(++id, start, start + Seconds(600), "Call", text);
                break;
            default:
                records.screenshot(++id, start, editor);
                records.analysis(id, start + Seconds(5), "On screen: " + text);
                break;
            }
        }
    };
    const char* const words[] = {"budget", "report", "budget report"};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        expectPagesMatchEveryHit(KeywordParser::query(words[round % 3]), writeSome);
    }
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
