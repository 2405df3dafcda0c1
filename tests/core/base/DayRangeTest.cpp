#include "core/base/DayRange.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

using namespace quillmere;

namespace {

// The instant of a UTC wall-clock time.
Instant utc(int year, unsigned month, unsigned day, int hour, int minute)
{
    using namespace std::chrono;
    const auto at = sys_days(year_month_day{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)})
        + hours(hour) + minutes(minute);
    return Instant(duration_cast<Seconds>(at.time_since_epoch()));
}

TimeZone zone(const char* id)
{
    auto found = TimeZone::named(id);
    EXPECT_TRUE(found.has_value()) << id;
    return found ? *found : TimeZone::fixed(0);
}

double hours(const DayRange& range)
{
    return (range.end() - range.start()).count() / 3600.0;
}

} // namespace

TEST(DayRange, startsAtTheStartMinuteOfItsDateAndEndsAtTheNextAcrossClockChanges)
{
    struct Case {
        const char* zone;
        DayRange::Date date;
        int startMinutes;
        Instant start;
        Instant end;
    };
    const std::vector<Case> cases = {
        {"Europe/Berlin", {2025, 3, 28}, 240, utc(2025, 3, 28, 3, 0), utc(2025, 3, 29, 3, 0)},
        // Clocks jump from 02:00 to 03:00 in the night to Sunday 30 March: a day of 23 hours.
        {"Europe/Berlin", {2025, 3, 29}, 240, utc(2025, 3, 29, 3, 0), utc(2025, 3, 30, 2, 0)},
        {"Europe/Berlin", {2025, 3, 30}, 240, utc(2025, 3, 30, 2, 0), utc(2025, 3, 31, 2, 0)},
        // Clocks go back from 03:00 to 02:00 in the night to Sunday 26 October: 25 hours.
        {"Europe/Berlin", {2025, 10, 25}, 240, utc(2025, 10, 25, 2, 0), utc(2025, 10, 26, 3, 0)},
        {"Europe/Berlin", {2025, 10, 26}, 240, utc(2025, 10, 26, 3, 0), utc(2025, 10, 27, 3, 0)},
        // 02:30 does not exist on 30 March: the day starts when the clock jumps, at 03:00.
        {"Europe/Berlin", {2025, 3, 30}, 150, utc(2025, 3, 30, 1, 0), utc(2025, 3, 31, 0, 30)},
        // 02:30 happens twice on 26 October: the first one counts.
        {"Europe/Berlin", {2025, 10, 26}, 150, utc(2025, 10, 26, 0, 30), utc(2025, 10, 27, 1, 30)},
        {"America/New_York", {2025, 3, 9}, 150, utc(2025, 3, 9, 7, 0), utc(2025, 3, 10, 6, 30)},
        {"Europe/Berlin", {2025, 3, 7}, 0, utc(2025, 3, 6, 23, 0), utc(2025, 3, 7, 23, 0)},
        {"UTC", {2025, 12, 31}, 1439, utc(2025, 12, 31, 23, 59), utc(2026, 1, 1, 23, 59)},
    };
    for (const auto& c : cases) {
        const DayRange range(c.date, c.startMinutes, zone(c.zone));
        EXPECT_EQ(range.start(), c.start) << c.zone << " " << range.key() << " " << c.startMinutes;
        EXPECT_EQ(range.end(), c.end) << c.zone << " " << range.key() << " " << c.startMinutes;
    }
    EXPECT_EQ(hours(DayRange({2025, 3, 29}, 240, zone("Europe/Berlin"))), 23.0);
    EXPECT_EQ(hours(DayRange({2025, 10, 25}, 240, zone("Europe/Berlin"))), 25.0);
}

TEST(DayRange, anInstantBeforeTheStartMinuteBelongsToThePreviousDate)
{
    const TimeZone berlin = zone("Europe/Berlin");
    struct Case {
        Instant instant;
        int startMinutes;
        const char* key;
    };
    const std::vector<Case> cases = {
        {utc(2025, 3, 7, 2, 59), 240, "2025-03-06"},  // 03:59 local
        {utc(2025, 3, 7, 3, 0), 240, "2025-03-07"},   // 04:00 local
        {utc(2025, 3, 7, 22, 59), 240, "2025-03-07"}, // 23:59 local
        {utc(2025, 3, 7, 23, 0), 240, "2025-03-07"},  // midnight of 8 March
        {utc(2025, 3, 6, 23, 0), 0, "2025-03-07"},    // midnight with a day from midnight
        {utc(2025, 3, 30, 1, 30), 240, "2025-03-29"}, // 03:30 after the clocks jumped
        {utc(2025, 1, 1, 2, 0), 240, "2024-12-31"},   // 03:00 on new year's day
    };
    for (const auto& c : cases) {
        const DayRange range = DayRange::containing(c.instant, c.startMinutes, berlin);
        EXPECT_EQ(range.key(), c.key) << epochSeconds(c.instant);
        EXPECT_TRUE(range.contains(c.instant));
    }
    const DayRange day({2025, 3, 7}, 240, berlin);
    EXPECT_TRUE(day.contains(day.start()));
    EXPECT_FALSE(day.contains(day.end()));
    EXPECT_EQ(DayRange::containing(day.end(), 240, berlin), day.next());
}

TEST(DayRange, readsTheKeysItWritesAndRefusesOthers)
{
    const TimeZone berlin = zone("Europe/Berlin");
    struct Case {
        const char* key;
        std::optional<std::string> read;
    };
    const std::vector<Case> cases = {
        {"2025-03-07", "2025-03-07"}, {"2025-3-7", "2025-03-07"},   {"2025--03--07", "2025-03-07"},
        {"+2025-03-07", "2025-03-07"}, {"2025-03", std::nullopt},   {"", std::nullopt},
        {"2025-03-07x", std::nullopt}, {"2025-03-07-1", std::nullopt}, {"2025-99999999999-01", std::nullopt},
        {"2025-02-30", "2025-02-30"},  {"2025-13-01", "2025-13-01"},
        // Four-digit years only: the years 1 to 9999.
        {"0001-01-01", "0001-01-01"},  {"9999-12-31", "9999-12-31"}, {"0000-12-31", std::nullopt},
        {"0-1-1", std::nullopt},       {"+0-06-01", std::nullopt},   {"10000-01-01", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto range = DayRange::fromKey(c.key, 240, berlin);
        EXPECT_EQ(range ? std::optional(range->key()) : std::nullopt, c.read) << c.key;
    }
    // Numbers out of range carry over into the following month or year.
    EXPECT_EQ(DayRange::fromKey("2025-02-30", 240, berlin)->start(), utc(2025, 3, 2, 3, 0));
    EXPECT_EQ(DayRange::fromKey("2025-13-01", 240, berlin)->start(), utc(2026, 1, 1, 3, 0));
}

TEST(DayRange, movesByCalendarDays)
{
    const TimeZone berlin = zone("Europe/Berlin");
    const DayRange day({2025, 1, 31}, 240, berlin);
    EXPECT_EQ(day.adding(0), day);
    EXPECT_EQ(day.next().key(), "2025-02-01");
    EXPECT_EQ(day.next().previous(), day);
    EXPECT_EQ(day.adding(-31).key(), "2024-12-31");
    EXPECT_EQ(DayRange({2025, 12, 31}, 240, berlin).next().key(), "2026-01-01");
    EXPECT_EQ(DayRange({2025, 3, 29}, 240, berlin).next().start(), utc(2025, 3, 30, 2, 0));
}

TEST(DayRange, daysAtBothEndsOfTheFourDigitYearsAreWholeDaysThatMoveByOneDate)
{
    for (const char* id : {"UTC", "Europe/Berlin"}) {
        const TimeZone calendar = zone(id);
        for (const DayRange::Date date : {DayRange::Date{1, 1, 1}, DayRange::Date{1, 1, 2}, DayRange::Date{1, 12, 31},
                                          DayRange::Date{9999, 12, 31}}) {
            const DayRange day(date, 240, calendar);
            EXPECT_GT(day.end(), day.start()) << id << " " << day.key();
            EXPECT_EQ(day.previous().end(), day.start()) << id << " " << day.key();
            EXPECT_EQ(day.next().start(), day.end()) << id << " " << day.key();
            EXPECT_EQ(day.next().previous(), day) << id << " " << day.key();
            EXPECT_EQ(day.previous().next(), day) << id << " " << day.key();
        }
        // The year before the first is year 0 (1 BC), not year 1 again.
        const DayRange first = *DayRange::fromKey("0001-01-01", 240, calendar);
        EXPECT_EQ(first.previous().key(), "0000-12-31") << id;
        EXPECT_EQ(first.adding(-366).key(), "0000-01-01") << id; // a leap year by the Julian rule
        EXPECT_EQ(DayRange::containing(first.start() - Seconds(1), 240, calendar), first.previous()) << id;
        EXPECT_EQ(DayRange(DayRange::Date{0, 12, 31}, 240, calendar).end(), first.start()) << id;
    }
}

TEST(DayRange, equalsOnlyTheSameDateStartAndCalendar)
{
    const DayRange day({2025, 3, 7}, 240, zone("Europe/Berlin"));
    const DayRange same({2025, 3, 7}, 240, zone("Europe/Berlin"));
    EXPECT_EQ(day, same);
    EXPECT_EQ(DayRangeHash{}(day), DayRangeHash{}(same));
    EXPECT_NE(day, DayRange({2025, 3, 7}, 300, zone("Europe/Berlin")));
    EXPECT_NE(day, DayRange({2025, 3, 7}, 240, zone("Europe/Paris")));
    EXPECT_NE(DayRange({2025, 3, 7}, 240, TimeZone::fixed(3600)), DayRange({2025, 3, 7}, 240, TimeZone::fixed(7200)));
}

TEST(DayRange, titlesAreEnglishWhateverTheUsersLocale)
{
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getGerman(), status);

    const DayRange day({2025, 12, 16}, 240, zone("Europe/Berlin"));
    EXPECT_EQ(day.title(), "Tue 16 Dec 2025");
    EXPECT_EQ(day.fullTitle(), "Tuesday, 16 December");
    EXPECT_EQ(day.shortTitle(), "Tue 16 Dec");
    EXPECT_EQ(day.rangeText(), "04:00 \u2013 Wed 17 Dec 04:00");
    EXPECT_EQ(day.longText(), "Tue 16 Dec 2025 (04:00 \u2013 Wed 17 Dec 04:00)");
    EXPECT_EQ(day.string(utc(2025, 12, 16, 13, 5), "yyyy-MM-dd HH:mm"), "2025-12-16 14:05");
    EXPECT_EQ(DayRange({2025, 3, 7}, 240, TimeZone::fixed(0)).key(), "2025-03-07");

    icu::Locale::setDefault(previous, status);
}

TEST(DayRange, writesEachTextInItsOwnZoneWhenZonesAlternate)
{
    const Instant at = utc(2025, 12, 16, 13, 5);
    const DayRange berlin({2025, 12, 16}, 240, zone("Europe/Berlin"));
    const DayRange tokyo({2025, 12, 16}, 240, zone("Asia/Tokyo"));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(berlin.string(at, "HH:mm"), "14:05");
        EXPECT_EQ(tokyo.string(at, "HH:mm"), "22:05");
    }
    EXPECT_EQ(tokyo.title(), "Tue 16 Dec 2025");
    EXPECT_EQ(berlin.rangeText(), "04:00 \u2013 Wed 17 Dec 04:00");
}
