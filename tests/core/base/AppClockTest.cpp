#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

using namespace quillmere;

TEST(TestClock, startsAtItsInstantWithUptime1000)
{
    TestClock clock(instantFromEpochSeconds(5000));
    EXPECT_EQ(clock.now(), instantFromEpochSeconds(5000));
    EXPECT_EQ(clock.uptime(), 1000.0);
}

TEST(TestClock, advanceMovesBothReadingsAndSleepOnlyTheWallClock)
{
    TestClock clock(instantFromEpochSeconds(0));
    clock.advance(30);
    EXPECT_EQ(clock.now(), instantFromEpochSeconds(30));
    EXPECT_EQ(clock.uptime(), 1030.0);
    clock.sleep(3600);
    EXPECT_EQ(clock.now(), instantFromEpochSeconds(3630));
    EXPECT_EQ(clock.uptime(), 1030.0);
}

TEST(TestClock, setMovesUptimeByTheJump)
{
    TestClock clock(instantFromEpochSeconds(100));
    clock.set(instantFromEpochSeconds(90));
    EXPECT_EQ(clock.uptime(), 990.0);
}

TEST(SystemClock, uptimeNeverRunsBackwards)
{
    SystemClock clock;
    const double first = clock.uptime();
    EXPECT_GE(clock.uptime(), first);
    EXPECT_GT(first, 0.0);
}
