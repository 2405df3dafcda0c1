#include "tests/support/ManualMainLoop.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillmere;

TEST(ManualMainLoop, firesTimersInTimeOrderAsTheClockAdvances)
{
    TestClock clock(instantFromEpochSeconds(0));
    test::ManualMainLoop loop(clock);
    std::vector<std::string> fired;
    auto every5 = loop.repeat(Seconds(5), [&] { fired.push_back("5@" + std::to_string(int(clock.uptime()))); });
    auto after7 = loop.once(Seconds(7), [&] { fired.push_back("7@" + std::to_string(int(clock.uptime()))); });
    loop.advance(12);
    EXPECT_EQ(fired, (std::vector<std::string>{"5@1005", "7@1007", "5@1010"}));
    EXPECT_EQ(clock.uptime(), 1012.0);
    EXPECT_EQ(loop.activeTimerCount(), 1u);
}

TEST(ManualMainLoop, aDestroyedTimerHandleCancelsItsTimer)
{
    TestClock clock(instantFromEpochSeconds(0));
    test::ManualMainLoop loop(clock);
    int fired = 0;
    {
        auto timer = loop.repeat(Seconds(1), [&] { ++fired; });
    }
    loop.post([&] { fired += 10; });
    loop.advance(5);
    EXPECT_EQ(fired, 10);
}

TEST(ManualMainLoop, runningThePostedTasksLeavesTheTasksTheyPostForTheNextRun)
{
    TestClock clock(instantFromEpochSeconds(0));
    test::ManualMainLoop loop(clock);
    std::vector<int> ran;
    loop.post([&] {
        ran.push_back(1);
        loop.post([&] { ran.push_back(3); });
    });
    loop.post([&] { ran.push_back(2); });

    loop.runPosted();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(loop.pendingCount(), 1u);
    loop.runPosted();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(ManualMainLoop, runningPendingTasksAlsoRunsTheTasksTheyPost)
{
    TestClock clock(instantFromEpochSeconds(0));
    test::ManualMainLoop loop(clock);
    std::vector<int> ran;
    loop.post([&] {
        loop.post([&] { ran.push_back(2); });
        ran.push_back(1);
    });

    loop.runPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(loop.pendingCount(), 0u);
}
