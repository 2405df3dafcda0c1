#include "core/digests/SummaryStore.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const Instant evening = instantFromEpochSeconds(1741802400); // 2025-03-12 19:00 CET

DaySummary summaryOf(const std::string& day, Instant createdAt, const std::string& response)
{
    return DaySummary{.day = day,
                      .createdAt = createdAt,
                      .coversUntil = createdAt - Seconds(600),
                      .model = "local",
                      .prompt = "About me\n\n---\n\nSummarise.",
                      .response = response,
                      .thinking = true,
                      .durationMs = 42000,
                      .truncated = true};
}

class SummaryStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    SummaryStore store{db};

    std::vector<std::string> responses(const std::string& day)
    {
        std::vector<std::string> texts;
        for (const DaySummary& summary : store.versions(day))
            texts.push_back(summary.response);
        return texts;
    }
};

} // namespace

TEST_F(SummaryStoreTest, storesEveryFieldAsANewRowIgnoringTheGivenId)
{
    DaySummary summary = summaryOf("2025-03-12", evening, "# Day");
    summary.id = 99;

    const auto id = store.insert(summary);

    EXPECT_NE(id, 99);
    summary.id = id;
    EXPECT_EQ(store.latest("2025-03-12"), summary);
    EXPECT_EQ(store.insert(summary), id + 1);
}

TEST_F(SummaryStoreTest, aDayWithoutSummariesHasNoLatestAndNoVersions)
{
    store.insert(summaryOf("2025-03-11", evening, "Other day"));

    EXPECT_EQ(store.latest("2025-03-12"), std::nullopt);
    EXPECT_THAT(store.versions("2025-03-12"), IsEmpty());
}

TEST_F(SummaryStoreTest, ordersVersionsByTimeAndIdAndTakesTheLastAsLatest)
{
    store.insert(summaryOf("2025-03-12", evening + Seconds(60), "later"));
    store.insert(summaryOf("2025-03-12", evening, "first of the millisecond"));
    store.insert(summaryOf("2025-03-12", evening, "second of the millisecond"));
    store.insert(summaryOf("2025-03-13", evening + Seconds(86400), "next day"));

    EXPECT_THAT(responses("2025-03-12"),
                ElementsAre("first of the millisecond", "second of the millisecond", "later"));
    EXPECT_EQ(store.latest("2025-03-12")->response, "later");
    store.insert(summaryOf("2025-03-12", evening + Seconds(60), "same time as later, higher id"));
    EXPECT_EQ(store.latest("2025-03-12")->response, "same time as later, higher id");
}

TEST_F(SummaryStoreTest, readsARowWrittenWithoutTheTruncatedColumnAsNotTruncated)
{
    execute(*db, "INSERT INTO summaries (day, created_at, covers_until, model, prompt, response, thinking, "
                 "duration_ms) VALUES ('2025-03-12', 1741802400000, 1741800000000, 'm', 'p', 'r', 0, 5)");

    const auto summary = store.latest("2025-03-12");
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->truncated);
    EXPECT_FALSE(summary->thinking);
    EXPECT_EQ(summary->coversUntil, instantFromEpochMillis(1741800000000));
}
