#include "core/base/Time.h"
#include "core/base/TimeZone.h"

#include <gtest/gtest.h>

using namespace quillmere;

TEST(Time, roundsStoredMillisecondsHalfAwayFromZero)
{
    const struct { double seconds; std::int64_t millis; } cases[] = {
        {1.0016, 1002}, {1.0014, 1001}, {0.0005, 1}, {-0.0005, -1}, {1700000000.25, 1700000000250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(epochMillis(instantFromEpochSeconds(c.seconds)), c.millis) << c.seconds;
    EXPECT_DOUBLE_EQ(epochSeconds(instantFromEpochMillis(1500)), 1.5);
}

TEST(TimeZone, givesTheOffsetInForceAtAnInstant)
{
    const auto berlin = TimeZone::named("Europe/Berlin");
    ASSERT_TRUE(berlin);
    EXPECT_EQ(berlin->offsetSeconds(instantFromEpochSeconds(1704067200)), 3600);  // January
    EXPECT_EQ(berlin->offsetSeconds(instantFromEpochSeconds(1719792000)), 7200);  // July
    EXPECT_EQ(TimeZone::fixed(-18000).offsetSeconds(instantFromEpochSeconds(0)), -18000);
}

TEST(TimeZone, refusesAZoneIcuDoesNotKnow)
{
    EXPECT_FALSE(TimeZone::named("Mars/Olympus_Mons"));
}
