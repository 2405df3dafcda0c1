#include "core/tracking/PauseSchedule.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace quillmere;

namespace {

// The instant of a local wall-clock time in Berlin, given with its offset from UTC in hours.
Instant berlin(int year, unsigned month, unsigned day, int hour, int minute, int second, int offsetHours)
{
    using namespace std::chrono;
    const auto local = sys_days(year_month_day{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)})
        + hours(hour - offsetHours) + minutes(minute) + std::chrono::seconds(second);
    return Instant(duration_cast<Seconds>(local.time_since_epoch()));
}

} // namespace

TEST(PauseSchedule, oneHourEndsThreeThousandSixHundredSecondsLater)
{
    EXPECT_EQ(PauseSchedule::oneHour(berlin(2025, 3, 4, 10, 15, 30, 1)), berlin(2025, 3, 4, 11, 15, 30, 1));
}

TEST(PauseSchedule, untilTomorrowEndsAtTheStartOfTheUsersNextDay)
{
    const TimeZone zone = TimeZone::named("Europe/Berlin").value();
    struct Case {
        Instant from;
        Instant end;
    };
    const Case cases[] = {
        {berlin(2025, 3, 4, 23, 0, 0, 1), berlin(2025, 3, 5, 4, 0, 0, 1)},
        {berlin(2025, 3, 5, 2, 0, 0, 1), berlin(2025, 3, 5, 4, 0, 0, 1)},
        {berlin(2025, 3, 5, 4, 0, 0, 1), berlin(2025, 3, 6, 4, 0, 0, 1)},
        // Across the spring clock change: 04:00 of the next day is summer time.
        {berlin(2025, 3, 29, 22, 0, 0, 1), berlin(2025, 3, 30, 4, 0, 0, 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PauseSchedule::untilTomorrow(c.from, 240, zone), c.end) << epochSeconds(c.from);
}
