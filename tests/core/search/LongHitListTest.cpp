#include "core/search/FTSRetriever.h"
#include "core/search/KeywordParser.h"
#include "core/search/SearchEngine.h"
#include "core/storage/AppDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace quillmere;

namespace {

const TimeZone zone = TimeZone::fixed(0);
constexpr std::int64_t minute = 60'000;
// 2024-03-05 00:00 UTC.
constexpr std::int64_t base = 1'709'596'800'000;

// The index's retriever, counting the documents it hands out.
class CountingRetriever final : public Retriever {
public:
    std::vector<SearchDoc> matches(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                   SQLite::Database& connection) const override
    {
        return m_index.matches(terms, range, connection);
    }

    void scan(const std::vector<Term>& terms, const std::optional<InstantRange>& range, SQLite::Database& connection,
              const std::function<bool(const SearchDocRow&)>& visit) const override
    {
        m_index.scan(terms, range, connection, [&](const SearchDocRow& row) {
            ++handedOut;
            return visit(row);
        });
    }

    std::vector<std::int64_t> ranked(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                     int limit, SQLite::Database& connection) const override
    {
        return m_index.ranked(terms, range, limit, connection);
    }

    mutable int handedOut = 0;

private:
    FTSRetriever m_index;
};

// Thousands of notes that all hold one word, written straight into the search documents so their ids and
// their times can disagree as they do after an import or a late summary.
class LongHitListTest : public ::testing::Test {
protected:
    // `count` notes, the first starting at `firstStart`, each a minute after the one before, with ids
    // three apart after the last ones: fewer rows to write spread over several blocks of ids.
    void addNotes(int count, std::int64_t firstStart)
    {
        db->write([&](SQLite::Database& connection) {
            SQLite::Statement insert(connection, "INSERT INTO search_docs (doc_id, kind, source_id, started_at, "
                                                 "tz_offset, title, body) VALUES (?, 'note', ?, ?, 0, 'Plan', "
                                                 "'the budget plan')");
            for (int i = 0; i < count; ++i) {
                m_lastId += 3;
                insert.bind(1, m_lastId);
                insert.bind(2, m_lastId);
                insert.bind(3, firstStart + i * minute);
                insert.exec();
                insert.reset();
            }
        });
    }

    // An empty database, so that nothing of an earlier case lingers in it.
    void startAfresh()
    {
        db = AppDatabase::inMemory();
        engine = SearchEngine(db, {retriever});
        m_lastId = 0;
    }

    void execute(const std::string& sql)
    {
        db->write([&](SQLite::Database& connection) { connection.exec(sql); });
    }

    // Pages read on demand show what reading every hit at once shows, for the first `pages` pages.
    void expectPagesMatchEveryHit(int pages)
    {
        const SearchQuery budget = KeywordParser::query("budget");
        const SearchResults every = engine.results(budget, options);
        SearchResults paged = engine.firstPages(budget, options, 1);
        for (int page = 1; page <= pages; ++page) {
            paged = engine.morePages(paged, options, page);
            const std::size_t shown = std::min<std::size_t>(every.hits.size(), page * SearchEngine::pageSize);
            EXPECT_EQ(paged.shownHits(page), std::vector<SearchHit>(every.hits.begin(), every.hits.begin() + shown))
                << page << " pages";
        }
        EXPECT_EQ(engine.counted(paged, options).counts(), SearchCounts(every.hits));
    }

    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    std::shared_ptr<CountingRetriever> retriever = std::make_shared<CountingRetriever>();
    SearchEngine engine{db, {retriever}};
    SearchOptions options{PrivateRules(), 0, 300, zone, zone};

private:
    std::int64_t m_lastId = 0;
};

TEST_F(LongHitListTest, theFirstPageOfAWordInEveryDocumentReadsOnlyTheNewestBlockOfIds)
{
    addNotes(3000, base);

    retriever->handedOut = 0;
    const SearchResults first = engine.firstPages(KeywordParser::query("budget"), options, 1);

    ASSERT_GE(first.shownHits(1).size(), static_cast<std::size_t>(SearchEngine::pageSize));
    EXPECT_EQ(first.shownHits(1).front().start, instantFromEpochMillis(base + 2999 * minute));
    EXPECT_LT(retriever->handedOut, 400) << "of 3000 matching documents";
    EXPECT_TRUE(first.hasMore(1));
}

TEST_F(LongHitListTest, pagesFindTheNewestDocumentsWhateverOrderTheirIdsAreIn)
{
    const struct {
        const char* name;
        std::function<void()> write;
    } cases[] = {
        {"in the order of their times", [&] { addNotes(3000, base); }},
        {"older ones written after newer ones",
         [&] {
             addNotes(1700, base);
             addNotes(1300, base - 1700 * minute);
         }},
        {"the newest ones written last after an older run",
         [&] {
             addNotes(1700, base);
             addNotes(1000, base - 1300 * minute);
             addNotes(50, base + 2000 * minute);
         }},
        {"a document of the first ids moved to the newest time",
         [&] {
             addNotes(3000, base);
             execute("UPDATE search_docs SET started_at = " + std::to_string(base + 5000 * minute)
                     + " WHERE doc_id = 12");
         }},
        {"a document moved to a high id and an old time",
         [&] {
             addNotes(3000, base);
             execute("UPDATE search_docs SET doc_id = 20000, started_at = " + std::to_string(base - minute)
                     + " WHERE doc_id = 9000");
         }},
    };
    for (const auto& [name, write] : cases) {
        SCOPED_TRACE(name);
        startAfresh();
        write();
        expectPagesMatchEveryHit(3);
    }
}

} // namespace
