#include "app/overview/ClockTime.h"
#include "app/overview/DayEntryList.h"
#include "app/overview/DurationText.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <limits>
#include <thread>
#include <vector>

namespace quillmere {
namespace {

struct DurationCase {
    double seconds;
    const char* shortText;
    const char* longText;
};

class DurationTexts : public testing::TestWithParam<DurationCase> {};

TEST_P(DurationTexts, countWholeMinutesAndHoursWithoutADayUnit)
{
    const DurationCase& c = GetParam();
    EXPECT_EQ(formatDurationShort(Seconds(c.seconds)), c.shortText) << c.seconds;
    EXPECT_EQ(formatDurationLong(Seconds(c.seconds)), c.longText) << c.seconds;
}

INSTANTIATE_TEST_SUITE_P(Table, DurationTexts,
    testing::Values(DurationCase{0, "<1 min", "0 min"},
                    DurationCase{59.9, "<1 min", "0 min"},
                    DurationCase{60, "1 min", "1 min"},
                    DurationCase{119, "1 min", "1 min"},
                    DurationCase{3599, "59 min", "59 min"},
                    DurationCase{3600, "1 h 00", "1 h 0 min"},
                    DurationCase{3900, "1 h 05", "1 h 5 min"},
                    DurationCase{45000, "12 h 30", "12 h 30 min"},
                    DurationCase{90000, "25 h 00", "25 h 0 min"},
                    DurationCase{-120, "<1 min", "0 min"},
                    DurationCase{std::numeric_limits<double>::quiet_NaN(), "<1 min", "0 min"}));

TEST(DurationTexts, doNotOverflowOnAnEndlessDuration)
{
    const std::string text = formatDurationShort(Seconds(std::numeric_limits<double>::infinity()));
    EXPECT_NE(text.find(" h "), std::string::npos) << text;
    EXPECT_FALSE(text.starts_with("-")) << text;
}

struct ClockCase {
    const char* locale;
    double epochSeconds;
    const char* text;
};

class ClockTimes : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockTimes, writeTheHourAsTheLocaleDoesTheMinuteInTwoDigitsAndTheDayPeriodOfATwelveHourLocale)
{
    const ClockCase& c = GetParam();
    EXPECT_EQ(formatClockTime(instantFromEpochSeconds(c.epochSeconds), TimeZone::fixed(0), c.locale), c.text)
        << c.locale;
}

// 2025-03-07 17:30:45 UTC, 05:07 UTC, 02:51 UTC and midnight. Under LANG=C.UTF-8 ICU's default locale
// is en_US_POSIX: like "C" and "POSIX" it reads 24-hour, never a 12-hour hour without its marker. A
// locale whose own pattern has no leading zero (en_US "h:mm a", fi_FI "H.mm") gets none.
INSTANTIATE_TEST_SUITE_P(Table, ClockTimes,
    testing::Values(ClockCase{"en_US_POSIX", 1741368645, "17:30"},
                    ClockCase{"en_US_POSIX", 1741324020, "05:07"},
                    ClockCase{"C.UTF-8", 1741368645, "17:30"},
                    ClockCase{"C.UTF-8", 1741315860, "02:51"},
                    ClockCase{"C", 1741368645, "17:30"},
                    ClockCase{"POSIX", 1741305600, "00:00"},
                    ClockCase{"en_US", 1741368645, "5:30\u202fPM"},
                    ClockCase{"en_US", 1741324020, "5:07\u202fAM"},
                    ClockCase{"en_US", 1741315860, "2:51\u202fAM"},
                    ClockCase{"en_US", 1741305600, "12:00\u202fAM"},
                    ClockCase{"en_GB", 1741368645, "17:30"},
                    ClockCase{"en_GB", 1741305600, "00:00"},
                    ClockCase{"de_DE", 1741368645, "17:30"},
                    ClockCase{"de_DE", 1741305600, "00:00"},
                    ClockCase{"de_DE", 1741315860, "02:51"},
                    ClockCase{"fi_FI", 1741368645, "17.30"},
                    ClockCase{"fi_FI", 1741315860, "2.51"},
                    ClockCase{"ko_KR", 1741368645, "\uc624\ud6c4 5:30"}));

struct PickerCase {
    const char* locale;
    const char* format;
};

class ClockDisplayFormats : public testing::TestWithParam<PickerCase> {};

// The day-start picker writes its time as every other clock time does.
TEST_P(ClockDisplayFormats, giveTimeEditorsTheLocalesClock)
{
    EXPECT_EQ(clockDisplayFormat(GetParam().locale), GetParam().format) << GetParam().locale;
}

INSTANTIATE_TEST_SUITE_P(Table, ClockDisplayFormats,
    testing::Values(PickerCase{"en_US_POSIX", "HH:mm"}, PickerCase{"C", "HH:mm"}, PickerCase{"en_US", "h:mm AP"},
                    PickerCase{"en_GB", "HH:mm"}, PickerCase{"de_DE", "HH:mm"}, PickerCase{"fi_FI", "H.mm"}));

struct HourCase {
    const char* locale;
    double epochSeconds;
    const char* text;
};

class ClockHours : public testing::TestWithParam<HourCase> {};

// The marks of a small time axis: the hour as the locale's clock writes it, nothing else (it once kept
// the first two characters of the clock time, "8:" in a 12-hour locale).
TEST_P(ClockHours, writeTheHourAloneAsTheLocalesClockDoes)
{
    const HourCase& c = GetParam();
    EXPECT_EQ(formatClockHour(instantFromEpochSeconds(c.epochSeconds), TimeZone::fixed(0), c.locale), c.text)
        << c.locale;
}

// 2025-03-07 08:00, 14:00 and midnight UTC.
INSTANTIATE_TEST_SUITE_P(Table, ClockHours,
    testing::Values(HourCase{"en_US", 1741334400, "8"}, HourCase{"en_US", 1741356000, "2"},
                    HourCase{"en_US", 1741305600, "12"}, HourCase{"en_GB", 1741334400, "08"},
                    HourCase{"en_GB", 1741356000, "14"}, HourCase{"de_DE", 1741305600, "00"},
                    HourCase{"fi_FI", 1741334400, "8"}, HourCase{"C", 1741334400, "08"}));

TEST(ClockTimes, keepTheLocalesOrderWithADayAndMonth)
{
    const Instant instant = instantFromEpochSeconds(1741368645);
    EXPECT_EQ(formatDayMonthClockTime(instant, TimeZone::fixed(0), "en_GB"), "7 Mar, 17:30");
    EXPECT_EQ(formatDayMonthClockTime(instant, TimeZone::fixed(0), "en_US"), "Mar 7, 5:30\u202fPM");
}

// A range of the day list in a 12-hour locale: each end keeps its marker and its own hour width.
TEST(ClockTimes, keepTheDayPeriodOnBothEndsOfARange)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale before = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    const std::string range = DayEntryList::timeRange(instantFromEpochSeconds(1741315860),
                                                      instantFromEpochSeconds(1741315980), TimeZone::fixed(0));
    icu::Locale::setDefault(before, status);
    EXPECT_EQ(range, "2:51\u202fAM\u20132:53\u202fAM");
}

TEST(ClockTimes, followTheGivenZone)
{
    const Instant instant = instantFromEpochSeconds(1741368645);
    EXPECT_EQ(formatClockTime(instant, TimeZone::fixed(2 * 3600), "de_DE"), "19:30");
    EXPECT_EQ(formatClockTime(instant, TimeZone::fixed(-5 * 3600 - 1800), "de_DE"), "12:00");
}

// The formatters are shared: each call must see its own zone and locale even while other threads write.
TEST(ClockTimes, keepEachCallsZoneAndLocaleAcrossThreads)
{
    const Instant instant = instantFromEpochSeconds(1741368645);
    struct Expected {
        const char* locale;
        int offset;
        const char* text;
    };
    const Expected cases[] = {{"de_DE", 2 * 3600, "19:30"},
                              {"en_US", -5 * 3600 - 1800, "12:00\u202fPM"},
                              {"fi_FI", 0, "17.30"},
                              {"en_GB", 3600, "7 Mar, 18:30"}};
    std::vector<int> wrong(4, 0);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 300; ++i) {
                    const Expected& c = cases[(t + i) % 4];
                    const TimeZone zone = TimeZone::fixed(c.offset);
                    const std::string text = c.offset == 3600 ? formatDayMonthClockTime(instant, zone, c.locale)
                                                              : formatClockTime(instant, zone, c.locale);
                    wrong[t] += text != c.text;
                }
            });
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

} // namespace
} // namespace quillmere
