#include "app/overview/DatePatterns.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmere::test {
namespace {

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

struct PatternCase {
    const char* locale;
    const char16_t* skeleton;
    const char* pattern;
};

class DatePatternsTest : public testing::TestWithParam<PatternCase> {};

// Asked twice, the kept generator gives the same pattern as the first time.
TEST_P(DatePatternsTest, givesTheLocalesPatternForASkeleton)
{
    const PatternCase& c = GetParam();
    EXPECT_EQ(utf8(DatePatterns::best(c.skeleton, c.locale)), c.pattern) << c.locale;
    EXPECT_EQ(utf8(DatePatterns::best(c.skeleton, c.locale)), c.pattern) << c.locale;
}

INSTANTIATE_TEST_SUITE_P(Table, DatePatternsTest,
    testing::Values(PatternCase{"en_US", u"MMMMy", "MMMM y"}, PatternCase{"de_DE", u"MMMMy", "MMMM y"},
                    PatternCase{"en_US", u"jm", "h:mm\u202fa"}, PatternCase{"de_DE", u"jm", "HH:mm"},
                    PatternCase{"en_US", u"dMMM", "MMM d"}, PatternCase{"de_DE", u"dMMM", "d. MMM"}));

// 7 March 2025, 23:30 UTC: already the 8th an hour east.
const Instant lateEvening = instantFromEpochSeconds(1741390200);

TEST(DatePatterns, writesAnInstantInTheLocaleAndTheZoneOfEachCall)
{
    const TimeZone utc = TimeZone::fixed(0);
    const TimeZone east = TimeZone::fixed(3600);
    EXPECT_EQ(DatePatterns::format(DatePatterns::best(u"MMMMy", "de_DE"), lateEvening, utc, "de_DE"), "März 2025");
    EXPECT_EQ(DatePatterns::format(DatePatterns::best(u"MMMMy", "en_US"), lateEvening, utc, "en_US"), "March 2025");
    const icu::UnicodeString dayMonth = DatePatterns::best(u"dMMM", "en_GB");
    EXPECT_EQ(DatePatterns::format(dayMonth, lateEvening, utc, "en_GB"), "7 Mar");
    EXPECT_EQ(DatePatterns::format(dayMonth, lateEvening, east, "en_GB"), "8 Mar");
    EXPECT_EQ(DatePatterns::format(dayMonth, lateEvening, utc, "en_GB"), "7 Mar");
}

// The overview's tests run in en_GB as the default locale: no locale id stands for it.
TEST(DatePatterns, takesTheDefaultLocaleWithoutALocaleId)
{
    EXPECT_EQ(utf8(DatePatterns::best(u"dMMM", "")), utf8(DatePatterns::best(u"dMMM", "en_GB")));
    EXPECT_EQ(DatePatterns::format(DatePatterns::best(u"dMMM", ""), lateEvening, TimeZone::fixed(0), ""), "7 Mar");
}

} // namespace
} // namespace quillmere::test
