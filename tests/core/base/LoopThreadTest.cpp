#include "core/base/LoopThread.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace quillmere;

TEST(LoopThread, aSignalCutsALongWaitShort)
{
    LoopThread loop;
    std::atomic<int> runs{0};
    std::promise<void> second;
    loop.start([&] {
        if (++runs == 2)
            second.set_value();
        return Seconds(3600);
    });
    while (runs.load() < 1)
        std::this_thread::yield();
    loop.signal();
    EXPECT_EQ(second.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(LoopThread, stopEndsALoopThatWaitsForAnHour)
{
    LoopThread loop;
    std::atomic<int> runs{0};
    loop.start([&] { ++runs; return Seconds(3600); });
    while (runs.load() < 1)
        std::this_thread::yield();
    const auto before = std::chrono::steady_clock::now();
    loop.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_FALSE(loop.isRunning());
    EXPECT_EQ(runs.load(), 1);
}

// A test moves its clock while the loop waits: the step runs again at once and sees the new time.
TEST(LoopThread, aJumpOfItsClockCutsAWaitShort)
{
    TestClock clock(instantFromEpochSeconds(1'700'000'000));
    std::atomic<int> runs{0};
    std::promise<void> second;
    {
        LoopThread loop(clock);
        loop.start([&] {
            if (++runs == 2)
                second.set_value();
            return Seconds(3600);
        });
        while (runs.load() < 1)
            std::this_thread::yield();
        clock.advance(1);
        EXPECT_EQ(second.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    }
    // The loop is gone and no longer hears of jumps; a report to it would touch freed memory, which the
    // sanitizers catch.
    clock.advance(1);
}
