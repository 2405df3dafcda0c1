#include "app/overview/ClockTime.h"
#include "app/overview/DurationText.h"

#include <gtest/gtest.h>

#include <limits>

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

TEST_P(ClockTimes, showTwoDigitHourAndMinuteWithoutDayPeriod)
{
    const ClockCase& c = GetParam();
    EXPECT_EQ(formatClockTime(instantFromEpochSeconds(c.epochSeconds), TimeZone::fixed(0), c.locale), c.text)
        << c.locale;
}

// 2025-03-07 17:30:45 UTC, 05:07 UTC, and midnight.
INSTANTIATE_TEST_SUITE_P(Table, ClockTimes,
    testing::Values(ClockCase{"de_DE", 1741368645, "17:30"},
                    ClockCase{"en_GB", 1741368645, "17:30"},
                    ClockCase{"en_US", 1741368645, "05:30"},
                    ClockCase{"en_US", 1741324020, "05:07"},
                    ClockCase{"ko_KR", 1741368645, "05:30"},
                    ClockCase{"fi_FI", 1741368645, "17.30"},
                    ClockCase{"de_DE", 1741305600, "00:00"}));

TEST(ClockTimes, followTheGivenZone)
{
    const Instant instant = instantFromEpochSeconds(1741368645);
    EXPECT_EQ(formatClockTime(instant, TimeZone::fixed(2 * 3600), "de_DE"), "19:30");
    EXPECT_EQ(formatClockTime(instant, TimeZone::fixed(-5 * 3600 - 1800), "de_DE"), "12:00");
}

} // namespace
} // namespace quillmere
