#include "core/digests/PageDigestStore.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const Instant nine = instantFromEpochSeconds(1709625600);

PageDigest digestOf(std::int64_t clipId, Instant createdAt, const std::string& response)
{
    return PageDigest{.clipId = clipId,
                         .createdAt = createdAt,
                         .model = "local",
                         .prompt = "About me\n\n---\n\nDigest the page.",
                         .response = response,
                         .thinking = true,
                         .durationMs = 1234,
                         .truncated = true,
                         .fingerprint = "f1"};
}

std::vector<std::string> responses(const std::vector<PageDigest>& digests)
{
    std::vector<std::string> texts;
    for (const PageDigest& digest : digests)
        texts.push_back(digest.response);
    return texts;
}

class PageDigestStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    PageDigestStore store{db};

    void SetUp() override
    {
        for (int id = 1; id <= 3; ++id)
            execute(*db, "INSERT INTO web_clips (id, first_clipped_at, clipped_at, tz_offset, bundle_id, url, page_url, "
                         "title, content) VALUES (" + std::to_string(id) + ", 0, 0, 0, 'b', 'u', 'u', 't', 'c')");
    }
};

} // namespace

TEST_F(PageDigestStoreTest, storesEveryFieldAndReadsItBack)
{
    PageDigest digest = digestOf(1, nine + Seconds(0.25), "## Decisions");
    digest.id = 77;

    const auto id = store.insert(digest);

    EXPECT_NE(id, 77) << "the record's own id is ignored";
    digest.id = id;
    EXPECT_EQ(store.latest(1), digest);
}

TEST_F(PageDigestStoreTest, theLatestVersionIsTheNewestWithTheHigherIdOnATie)
{
    store.insert(digestOf(1, nine, "first"));
    store.insert(digestOf(1, nine + Seconds(60), "tied, lower id"));
    store.insert(digestOf(1, nine + Seconds(60), "tied, higher id"));
    store.insert(digestOf(1, nine + Seconds(30), "stored last, made earlier"));
    store.insert(digestOf(2, nine, "other clip"));

    EXPECT_EQ(store.latest(1)->response, "tied, higher id");
    EXPECT_THAT(responses(store.versions(1)),
                ElementsAre("first", "stored last, made earlier", "tied, lower id", "tied, higher id"));
    const auto latest = store.latest(std::vector<std::int64_t>{2, 1, 1, 3});
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest.at(1).response, "tied, higher id");
    EXPECT_EQ(latest.at(2).response, "other clip");
}

TEST_F(PageDigestStoreTest, aClipWithoutADigestHasNone)
{
    EXPECT_EQ(store.latest(3), std::nullopt);
    EXPECT_THAT(store.versions(3), IsEmpty());
    EXPECT_THAT(store.latest(std::vector<std::int64_t>{3}), IsEmpty());
}

TEST_F(PageDigestStoreTest, deletingAClipDeletesItsDigests)
{
    store.insert(digestOf(1, nine, "first"));
    store.insert(digestOf(2, nine, "kept"));

    execute(*db, "DELETE FROM web_clips WHERE id = 1");

    EXPECT_THAT(store.versions(1), IsEmpty());
    EXPECT_THAT(responses(store.versions(2)), ElementsAre("kept"));
}

TEST_F(PageDigestStoreTest, anEmptyListOfClipsReadsNothing)
{
    execute(*db, "DROP TABLE page_digests");

    EXPECT_THAT(store.latest(std::vector<std::int64_t>{}), IsEmpty());
    EXPECT_THROW(store.latest(std::vector<std::int64_t>{1}), SQLite::Exception);
}
