#include "core/base/LoopThread.h"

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
