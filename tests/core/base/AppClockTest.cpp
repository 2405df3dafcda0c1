#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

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

// Awake time moves both readings alike: a reading torn by a move between its halves would show it.
TEST(TestClock, readGivesBothReadingsOfOneMomentWhileTheClockMoves)
{
    TestClock clock(instantFromEpochSeconds(0));
    std::jthread mover([&clock](std::stop_token stop) {
        while (!stop.stop_requested())
            clock.advance(61);
    });
    // Many readings, while the clock moves many times.
    for (int read = 0; read < 100'000 || clock.now() < instantFromEpochSeconds(61 * 20'000); ++read) {
        const AppClock::Reading reading = clock.read();
        ASSERT_EQ(reading.uptime - epochSeconds(reading.wall), 1000.0) << "at " << epochSeconds(reading.wall);
    }
}

TEST(SystemClock, uptimeNeverRunsBackwards)
{
    SystemClock clock;
    const double first = clock.uptime();
    EXPECT_GE(clock.uptime(), first);
    EXPECT_GT(first, 0.0);
}
