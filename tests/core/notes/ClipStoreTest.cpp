#include "core/notes/ClipStore.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const TimeZone berlin = TimeZone::named("Europe/Berlin").value();
const std::string chrome = "com.google.Chrome";
const std::string brave = "com.brave.Browser";

// Local time in Berlin on 10 March 2025, a winter day (UTC+1).
Instant at(int hour, int minute)
{
    return DayRange({2025, 3, 10}, 0, berlin).start() + Seconds(hour * 3600 + minute * 60);
}

class ClipStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    ClipStore store{db};

    ClipStore::Upsert clip(const std::string& url, Instant when, const std::string& bundleId = chrome,
                           const std::string& title = "Rates", const TimeZone& calendar = berlin)
    {
        return store.upsert(url, title, "content of " + url, bundleId, when, 240, calendar);
    }

    std::vector<Row> documents(std::int64_t clipId)
    {
        return queryRows(*db, "SELECT kind, source_id, title, body FROM search_docs WHERE source_id = "
                                  + std::to_string(clipId) + " AND kind IN ('page', 'page_digest') ORDER BY kind");
    }

    void digest(std::int64_t clipId, std::int64_t createdAt, const std::string& response)
    {
        execute(*db, "INSERT INTO page_digests (clip_id, created_at, model, prompt, response, thinking, duration_ms, "
                     "truncated, fingerprint) VALUES ("
                         + std::to_string(clipId) + ", " + std::to_string(createdAt) + ", 'm', 'p', '" + response
                         + "', 0, 1, 0, 'f')");
    }
};

} // namespace

TEST_F(ClipStoreTest, aLaterClipOfThePageThatDayUpdatesItsRow)
{
    const auto first = clip("https://bank.example/rates#today", at(10, 0));
    const auto second = clip("https://bank.example/rates#tomorrow", at(10, 10), brave, "Rates 2", TimeZone::fixed(0));

    EXPECT_EQ(first, (ClipStore::Upsert{first.clipId, true}));
    EXPECT_EQ(second, (ClipStore::Upsert{first.clipId, false}));
    const auto stored = store.clip(first.clipId, PrivateRules::none);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, Clip::make(first.clipId, at(10, 0), at(10, 10), 3600, brave,
                                  "https://bank.example/rates#tomorrow", "Rates 2",
                                  "content of https://bank.example/rates#tomorrow"));
    EXPECT_EQ(stored->pageURL, "https://bank.example/rates");
    EXPECT_TRUE(stored->wasUpdated());
}

TEST_F(ClipStoreTest, anEarlierClipReplacesTheTextsButNotTheLatestClipTime)
{
    const auto first = clip("https://a.example/", at(10, 0));
    clip("https://a.example/", at(11, 0));
    clip("https://a.example/#b", at(10, 30), chrome, "Older");

    const auto stored = store.clip(first.clipId, PrivateRules::none);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->clippedAt, at(11, 0));
    EXPECT_EQ(stored->title, "Older");
    EXPECT_EQ(stored->url, "https://a.example/#b");
}

TEST_F(ClipStoreTest, thePageBeforeAndAfterTheDayStartMakesTwoRows)
{
    const auto night = clip("https://a.example/", at(3, 59));
    const auto morning = clip("https://a.example/", at(4, 1));

    EXPECT_TRUE(morning.inserted);
    EXPECT_NE(night.clipId, morning.clipId);
    EXPECT_THAT(store.clips(DayRange::containing(at(3, 59), 240, berlin), PrivateRules::none),
                ElementsAre(::testing::Field(&Clip::id, night.clipId)));
}

TEST_F(ClipStoreTest, leavesPrivateClipsOutOfItsReads)
{
    const auto open = clip("https://a.example/", at(10, 0));
    const auto hidden = clip("https://www.bank.example/", at(10, 5));
    const PrivateRules rules({PrivateRule(Uuid::random(), std::nullopt, std::nullopt, "bank.example", std::nullopt)});

    EXPECT_THAT(store.clips(InstantRange{at(10, 0), at(10, 6)}, rules), ElementsAre(::testing::Field(&Clip::id, open.clipId)));
    EXPECT_EQ(store.clips(InstantRange{at(10, 0), at(10, 6)}, PrivateRules::none).size(), 2u);
    EXPECT_EQ(store.clip(hidden.clipId, rules), std::nullopt);
    EXPECT_EQ(store.clip(9999, PrivateRules::none), std::nullopt);
}

TEST_F(ClipStoreTest, keepsOnePageDocumentAndADigestDocumentOnlyForADigestWithText)
{
    const auto page = clip("https://a.example/straße", at(10, 0), chrome, "Straße");
    digest(page.clipId, 1000, " \n\t");
    EXPECT_THAT(documents(page.clipId),
                ElementsAre(Row{"page", std::to_string(page.clipId), "Strasse",
                                "https://a.example/strasse\ncontent of https://a.example/strasse"}));

    digest(page.clipId, 2000, "A page about streets");
    EXPECT_THAT(documents(page.clipId),
                ElementsAre(::testing::ElementsAre("page", std::to_string(page.clipId), "Strasse", ::testing::_),
                            Row{"page_digest", std::to_string(page.clipId), "", "A page about streets"}));
}

TEST_F(ClipStoreTest, removingAClipRemovesItsDocumentsAndDigests)
{
    const auto page = clip("https://a.example/", at(10, 0));
    digest(page.clipId, 1000, "Digest");

    store.remove(page.clipId);
    store.remove(page.clipId);

    EXPECT_THAT(documents(page.clipId), IsEmpty());
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM page_digests"), 0);
}

TEST(ClipStorePageURL, isTheAddressUpToItsFirstFragmentMark)
{
    EXPECT_EQ(ClipStore::pageURL("https://a.example/p?q=1#x#y"), "https://a.example/p?q=1");
    EXPECT_EQ(ClipStore::pageURL("https://a.example/p"), "https://a.example/p");
    EXPECT_EQ(ClipStore::pageURL("#only"), "");
}

TEST_F(ClipStoreTest, thePageDocumentHoldsTheFirstHalfMillionCharactersOfALongerClip)
{
    const std::string content = "Straße " + std::string(2 * ClipStore::indexedContentCharacters, 'x') + " omega";
    const auto page = store.upsert("https://a.example/long", "Long", content, chrome, at(10, 0), 240, berlin);

    EXPECT_EQ(store.clip(page.clipId, PrivateRules::none)->content, content);
    EXPECT_EQ(queryRows(*db, "SELECT substr(body, 1, 34) FROM search_docs WHERE kind = 'page'"),
              std::vector<Row>{Row{"https://a.example/long\nStrasse xxx"}});
    EXPECT_EQ(queryInt(*db, "SELECT length(body) FROM search_docs WHERE kind = 'page'"),
              // the cut counts characters, and "ß" then becomes "ss"
              static_cast<std::int64_t>(std::string_view("https://a.example/long\n").size())
                  + ClipStore::indexedContentCharacters + 1);
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_fts WHERE search_fts MATCH 'strasse'"), 1);
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_fts WHERE search_fts MATCH 'omega'"), 0);
}

TEST_F(ClipStoreTest, keepsAZeroByteInTheContent)
{
    const std::string content("before\0after", 12);
    const auto page = store.upsert("https://a.example/zero", "Zero", content, chrome, at(10, 0), 240, berlin);
    EXPECT_EQ(store.clip(page.clipId, PrivateRules::none)->content, content);
}
