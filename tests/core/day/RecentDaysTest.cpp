#include "core/day/DayQuery.h"
#include "core/digests/SummaryStore.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/SpanStore.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

const TimeZone berlin = TimeZone::named("Europe/Berlin").value();
const DayRange today(DayRange::Date{2025, 3, 28}, 240, berlin);

class RecentDaysTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    TestClock clock{today.start() + Seconds(12 * 3600)};
    DayQuery query{db, clock};
    SpanStore spans{db};

    // A span of the application, `minutes` long, from 10:00 of the day `daysAgo` before today.
    void work(int daysAgo, const std::string& app, double minutes, double fromHour = 6)
    {
        const Instant start = today.adding(-daysAgo).start() + Seconds(fromHour * 3600);
        const auto id = spans.open(ForegroundState{"app." + app, app, std::nullopt, std::nullopt}, start, berlin);
        spans.close(id, start + Seconds(minutes * 60), EndReason::switched);
    }

    std::vector<std::string> keys(std::size_t limit)
    {
        std::vector<std::string> found;
        for (const RecentDay& day : query.recentDays(today, limit))
            found.push_back(day.id());
        return found;
    }
};

} // namespace

TEST_F(RecentDaysTest, listsTheNewestDaysWithActivityNewestFirst)
{
    for (int daysAgo = 0; daysAgo < 20; daysAgo += 2)
        work(daysAgo, "Editor", 30);
    work(-1, "Editor", 30); // tomorrow is not listed

    EXPECT_THAT(keys(7), ElementsAre("2025-03-28", "2025-03-26", "2025-03-24", "2025-03-22", "2025-03-20",
                                     "2025-03-18", "2025-03-16"));
    EXPECT_THAT(keys(0), IsEmpty());
}

TEST_F(RecentDaysTest, looksBackAtMost364Days)
{
    work(200, "Editor", 30);
    work(364, "Editor", 30);
    EXPECT_THAT(keys(7), ElementsAre(today.adding(-200).key()));

    work(363, "Editor", 30);
    EXPECT_THAT(keys(7), ElementsAre(today.adding(-200).key(), today.adding(-363).key()));
}

TEST_F(RecentDaysTest, hasNoDaysWithoutActivity)
{
    EXPECT_THAT(query.recentDays(today, 7), IsEmpty());
}

TEST_F(RecentDaysTest, showsTheEightLargestApplicationsAndSumsTheRest)
{
    // Twelve applications of 12, 11, … 1 minutes.
    for (int i = 0; i < 12; ++i)
        work(3, "App" + std::to_string(i), 12 - i, 6 + i * 0.25);
    SummaryStore(db).insert(DaySummary{.day = today.adding(-3).key(),
                                       .createdAt = today.adding(-3).end(),
                                       .coversUntil = today.adding(-3).end(),
                                       .response = "## Tuesday\n- Planned the **release**. Then tests."});

    const auto days = query.recentDays(today, 7);

    ASSERT_EQ(days.size(), 1u);
    const RecentDay& day = days[0];
    EXPECT_EQ(day.day, today.adding(-3));
    EXPECT_EQ(day.activeSeconds, Seconds(78 * 60)); // 12 + 11 + … + 1 minutes
    std::vector<TimeTotal> largest;
    for (int i = 0; i < 8; ++i)
        largest.push_back(TimeTotal{"app.App" + std::to_string(i), "App" + std::to_string(i), Seconds((12 - i) * 60)});
    EXPECT_THAT(day.apps, ElementsAreArray(largest));
    EXPECT_EQ(day.otherSeconds, Seconds((4 + 3 + 2 + 1) * 60));
    EXPECT_EQ(day.sentence, "Planned the release.");
}

TEST_F(RecentDaysTest, aDayWithoutSummaryHasNoSentenceAndFewAppsNoOtherTime)
{
    work(1, "Editor", 10);

    const auto days = query.recentDays(today, 7);

    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].sentence, std::nullopt);
    EXPECT_EQ(days[0].otherSeconds, Seconds(0));
    EXPECT_EQ(days[0].apps.size(), 1u);
}
