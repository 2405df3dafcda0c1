#include "core/day/ActivityAggregator.h"
#include "core/day/DayQuery.h"
#include "core/day/FirstSentence.h"
#include "core/digests/SummaryStore.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/SpanStore.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

using namespace quillmere;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace quillmere {

// A failed comparison names the days and their figures.
void PrintTo(const RecentDay& day, std::ostream* out)
{
    *out << day.id() << ": " << day.activeSeconds.count() << " s active";
    for (const TimeTotal& app : day.apps)
        *out << ", " << app.id << " " << app.seconds.count() << " s";
    *out << ", other " << day.otherSeconds.count() << " s, sentence " << day.sentence.value_or("none");
}

} // namespace quillmere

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

    // A span of the application recorded with its own offset from UTC, or one left open.
    void record(const std::string& app, Instant start, std::optional<Seconds> length, const TimeZone& zone = berlin)
    {
        const auto id = spans.open(ForegroundState{"app." + app, app, std::nullopt, std::nullopt}, start, zone);
        if (length)
            spans.close(id, start + *length, EndReason::switched);
    }

    // The recent days as the day query's own pieces give them: the day keys of 28-day windows read
    // with daysWithActivity, each listed day loaded whole and aggregated.
    std::vector<RecentDay> fromWholeDays(std::size_t limit)
    {
        std::vector<std::string> found;
        DayRange cursor = today;
        for (int window = 0; window < 13 && found.size() < limit; ++window) {
            const DayRange first = cursor.adding(-27);
            const auto keys = query.daysWithActivity(InstantRange{first.start(), cursor.end()}, today.startMinutes());
            found.insert(found.end(), keys.rbegin(), keys.rend());
            cursor = first.previous();
        }
        found.resize(std::min(found.size(), limit));
        std::vector<RecentDay> days;
        for (const std::string& key : found) {
            const auto day = DayRange::fromKey(key, today.startMinutes(), berlin);
            const auto [start, end] = day->range();
            const ActivityAggregator aggregator(query.load(InstantRange{start, end}, Seconds(300)));
            RecentDay recent{.day = *day, .activeSeconds = aggregator.activeSeconds()};
            for (std::size_t i = 0; i < aggregator.appTotals().size(); ++i)
                if (i < 8)
                    recent.apps.push_back(aggregator.appTotals()[i]);
                else
                    recent.otherSeconds += aggregator.appTotals()[i].seconds;
            if (const auto summary = SummaryStore(db).latest(key))
                recent.sentence = firstSentence(summary->response, 120);
            days.push_back(std::move(recent));
        }
        return days;
    }

    // Twelve days of two applications, and spans at the edges of the look-back's reading.
    void recordVariedDays()
    {
        for (int daysAgo = 0; daysAgo < 12; ++daysAgo)
            for (int i = 0; i < 6; ++i)
                work(daysAgo, i % 2 ? "Editor" : "Browser", 20 + i, 5 + i * 1.5);
        // Started at one millisecond, as when two windows were recorded at once.
        record("Terminal", today.adding(-4).start() + Seconds(3600), Seconds(600));
        record("Mail", today.adding(-4).start() + Seconds(3600), Seconds(300));
        // Across the start of a day, and up to the start of one.
        record("Player", today.adding(-2).start() - Seconds(1800), Seconds(3600));
        record("Radio", today.adding(-3).start() - Seconds(600), Seconds(600));
        // Recorded far east and far west: their day keys are their own dates, not Berlin's.
        record("Calendar", today.adding(-7).start() + Seconds(20 * 3600), Seconds(900), TimeZone::fixed(14 * 3600));
        record("Calendar", today.adding(-9).start() + Seconds(2 * 3600), Seconds(900), TimeZone::fixed(-11 * 3600));
        // A day that only a span recorded far east the evening before has, read after that evening's
        // later span of another day.
        record("Calendar", today.adding(-14).start() + Seconds(12 * 3600), Seconds(900), TimeZone::fixed(14 * 3600));
        record("Clock", today.adding(-14).start() + Seconds(14 * 3600), Seconds(600));
        // Today, far east: tomorrow by its own date, so tomorrow is listed with what it holds after today.
        record("Calendar", today.start() + Seconds(19 * 3600), Seconds(900), TimeZone::fixed(14 * 3600));
        work(-1, "Browser", 30);
        record("Notes", today.adding(-15).start() + Seconds(3600), Seconds(900));
        // Still open since this morning.
        record("Editor", today.start() + Seconds(4 * 3600), std::nullopt);
        SummaryStore(db).insert(DaySummary{.day = today.adding(-1).key(),
                                           .createdAt = today.end(),
                                           .coversUntil = today.end(),
                                           .response = "Wrote the plan. Then more."});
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

// The look-back reads the spans newest first only until no older one can change the newest days, and
// counts the listed days from what it read; every span must still count where a whole day's load
// counts it.
TEST_F(RecentDaysTest, countsEveryDayAsAWholeLoadOfItWould)
{
    recordVariedDays();
    for (std::size_t limit : {1u, 3u, 7u, 11u, 14u, 30u}) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(query.recentDays(today, limit), fromWholeDays(limit));
    }
}

// A span longer than the days read could reach into any of them from before; the days are then read
// from the database, and must count the same.
TEST_F(RecentDaysTest, countsEveryDayAsAWholeLoadOfItWouldWithASpanOfWeeks)
{
    recordVariedDays();
    record("Build", today.adding(-30).start(), Seconds(40 * 86400.0));
    for (std::size_t limit : {3u, 7u}) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(query.recentDays(today, limit), fromWholeDays(limit));
    }
}
