#include "core/digests/MeetingDigestStore.h"
#include "core/digests/PageDigestStore.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const Instant nine = instantFromEpochSeconds(1709625600);

// What differs between the two tables of digest versions: the owners' rows and the owner's field.
struct Meetings {
    using Store = MeetingDigestStore;
    using Digest = MeetingDigest;
    static constexpr const char* table = "meeting_digests";
    static void insertOwner(AppDatabase& db, std::int64_t id)
    {
        execute(db, "INSERT INTO meetings (id, started_at, ended_at, last_seen_at, tz_offset, title) VALUES ("
                        + std::to_string(id) + ", 0, 1, 1, 0, 'Call')");
    }
    static void setOwner(Digest& digest, std::int64_t id) { digest.meetingId = id; }
};

struct Pages {
    using Store = PageDigestStore;
    using Digest = PageDigest;
    static constexpr const char* table = "page_digests";
    static void insertOwner(AppDatabase& db, std::int64_t id)
    {
        execute(db, "INSERT INTO web_clips (id, first_clipped_at, clipped_at, tz_offset, bundle_id, url, page_url, "
                    "title, content) VALUES (" + std::to_string(id) + ", 0, 0, 0, 'b', 'u', 'u', 't', 'c')");
    }
    static void setOwner(Digest& digest, std::int64_t id) { digest.clipId = id; }
};

template <typename Kind>
class DigestVersionsTest : public ::testing::Test {
protected:
    using Digest = typename Kind::Digest;

    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    typename Kind::Store store{db};

    void SetUp() override
    {
        for (std::int64_t id = 1; id <= 3; ++id)
            Kind::insertOwner(*db, id);
    }

    static Digest digestOf(std::int64_t ownerId, Instant createdAt, const std::string& response)
    {
        Digest digest{};
        Kind::setOwner(digest, ownerId);
        digest.createdAt = createdAt;
        digest.model = "local";
        digest.prompt = "About me\n\n---\n\nDigest it.";
        digest.response = response;
        digest.thinking = true;
        digest.durationMs = 1234;
        digest.truncated = true;
        digest.fingerprint = "f1";
        return digest;
    }

    static std::vector<std::string> responses(const std::vector<Digest>& digests)
    {
        std::vector<std::string> texts;
        for (const Digest& digest : digests)
            texts.push_back(digest.response);
        return texts;
    }
};

using Kinds = ::testing::Types<Meetings, Pages>;
TYPED_TEST_SUITE(DigestVersionsTest, Kinds);

} // namespace

TYPED_TEST(DigestVersionsTest, storesEveryFieldAndReadsItBack)
{
    auto digest = this->digestOf(1, nine + Seconds(0.25), "## Decisions");
    digest.id = 77;

    const auto id = this->store.insert(digest);

    EXPECT_NE(id, 77) << "the record's own id is ignored";
    digest.id = id;
    EXPECT_EQ(this->store.latest(1), digest);
}

TYPED_TEST(DigestVersionsTest, theLatestVersionIsTheNewestWithTheHigherIdOnATie)
{
    this->store.insert(this->digestOf(1, nine, "first"));
    this->store.insert(this->digestOf(1, nine + Seconds(60), "tied, lower id"));
    this->store.insert(this->digestOf(1, nine + Seconds(60), "tied, higher id"));
    this->store.insert(this->digestOf(1, nine + Seconds(30), "stored last, made earlier"));
    this->store.insert(this->digestOf(2, nine, "other owner"));

    EXPECT_EQ(this->store.latest(1)->response, "tied, higher id");
    EXPECT_THAT(this->responses(this->store.versions(1)),
                ElementsAre("first", "stored last, made earlier", "tied, lower id", "tied, higher id"));
    const auto latest = this->store.latest(std::vector<std::int64_t>{2, 1, 1, 3});
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest.at(1).response, "tied, higher id");
    EXPECT_EQ(latest.at(2).response, "other owner");
}

TYPED_TEST(DigestVersionsTest, anOwnerWithoutADigestHasNone)
{
    EXPECT_EQ(this->store.latest(3), std::nullopt);
    EXPECT_THAT(this->store.versions(3), IsEmpty());
    EXPECT_THAT(this->store.latest(std::vector<std::int64_t>{3}), IsEmpty());
}

TYPED_TEST(DigestVersionsTest, anEmptyListOfOwnersReadsNothing)
{
    execute(*this->db, std::string("DROP TABLE ") + TypeParam::table);

    EXPECT_THAT(this->store.latest(std::vector<std::int64_t>{}), IsEmpty());
    EXPECT_THROW(this->store.latest(std::vector<std::int64_t>{1}), SQLite::Exception);
}

// Page digests go with their clip (ON DELETE CASCADE); meetings are never deleted.
using PageDigestVersionsTest = DigestVersionsTest<Pages>;

TEST_F(PageDigestVersionsTest, deletingAClipDeletesItsDigests)
{
    store.insert(digestOf(1, nine, "first"));
    store.insert(digestOf(2, nine, "kept"));

    execute(*db, "DELETE FROM web_clips WHERE id = 1");

    EXPECT_THAT(store.versions(1), IsEmpty());
    EXPECT_THAT(responses(store.versions(2)), ElementsAre("kept"));
}
