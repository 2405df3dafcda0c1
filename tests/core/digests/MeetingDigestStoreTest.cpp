#include "core/digests/MeetingDigestStore.h"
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

MeetingDigest digestOf(std::int64_t meetingId, Instant createdAt, const std::string& response)
{
    return MeetingDigest{.meetingId = meetingId,
                         .createdAt = createdAt,
                         .model = "local",
                         .prompt = "About me\n\n---\n\nDigest the meeting.",
                         .response = response,
                         .thinking = true,
                         .durationMs = 1234,
                         .truncated = true,
                         .fingerprint = "f1"};
}

std::vector<std::string> responses(const std::vector<MeetingDigest>& digests)
{
    std::vector<std::string> texts;
    for (const MeetingDigest& digest : digests)
        texts.push_back(digest.response);
    return texts;
}

class MeetingDigestStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    MeetingDigestStore store{db};

    void SetUp() override
    {
        execute(*db, "INSERT INTO meetings (id, started_at, ended_at, last_seen_at, tz_offset, title) VALUES "
                     "(1, 0, 1, 1, 0, 'One'), (2, 0, 1, 1, 0, 'Two'), (3, 0, 1, 1, 0, 'Three')");
    }
};

} // namespace

TEST_F(MeetingDigestStoreTest, storesEveryFieldAndReadsItBack)
{
    MeetingDigest digest = digestOf(1, nine + Seconds(0.25), "## Decisions");
    digest.id = 77;

    const auto id = store.insert(digest);

    EXPECT_NE(id, 77) << "the record's own id is ignored";
    digest.id = id;
    EXPECT_EQ(store.latest(1), digest);
}

TEST_F(MeetingDigestStoreTest, theLatestVersionIsTheNewestWithTheHigherIdOnATie)
{
    store.insert(digestOf(1, nine, "first"));
    store.insert(digestOf(1, nine + Seconds(60), "tied, lower id"));
    store.insert(digestOf(1, nine + Seconds(60), "tied, higher id"));
    store.insert(digestOf(1, nine + Seconds(30), "stored last, made earlier"));
    store.insert(digestOf(2, nine, "other meeting"));

    EXPECT_EQ(store.latest(1)->response, "tied, higher id");
    EXPECT_THAT(responses(store.versions(1)),
                ElementsAre("first", "stored last, made earlier", "tied, lower id", "tied, higher id"));
    const auto latest = store.latest(std::vector<std::int64_t>{2, 1, 1, 3});
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest.at(1).response, "tied, higher id");
    EXPECT_EQ(latest.at(2).response, "other meeting");
}

TEST_F(MeetingDigestStoreTest, aMeetingWithoutADigestHasNone)
{
    EXPECT_EQ(store.latest(3), std::nullopt);
    EXPECT_THAT(store.versions(3), IsEmpty());
    EXPECT_THAT(store.latest(std::vector<std::int64_t>{3}), IsEmpty());
}

TEST_F(MeetingDigestStoreTest, anEmptyListOfMeetingsReadsNothing)
{
    execute(*db, "DROP TABLE meeting_digests");

    EXPECT_THAT(store.latest(std::vector<std::int64_t>{}), IsEmpty());
    EXPECT_THROW(store.latest(std::vector<std::int64_t>{1}), SQLite::Exception);
}
