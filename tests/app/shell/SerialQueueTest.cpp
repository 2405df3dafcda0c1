#include "app/shell/SerialQueue.h"

#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

TEST(SerialQueueTest, runsTheTasksOneAfterAnotherInTheOrderPosted)
{
    std::mutex mutex;
    std::vector<int> order;
    std::promise<void> last;
    {
        SerialQueue queue;
        for (int task = 0; task < 5; ++task)
            queue.post([&, task] {
                std::lock_guard lock(mutex);
                order.push_back(task);
            });
        queue.post([&] { last.set_value(); });
        ASSERT_EQ(last.get_future().wait_for(5s), std::future_status::ready);
    }
    EXPECT_THAT(order, ElementsAre(0, 1, 2, 3, 4));
}

TEST(SerialQueueTest, aStopLetsTheRunningTaskEndAndNamesEachDroppedTaskInTheLog)
{
    LogCapture log;
    std::promise<void> running;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> firstEnded = false;
    std::atomic<int> ranAfterwards = 0;
    auto queue = std::make_unique<SerialQueue>();
    queue->post([&] {
        running.set_value();
        released.wait();
        firstEnded = true;
    });
    queue->post([&] { ++ranAfterwards; }, "a marked capture");
    queue->post([&] { ++ranAfterwards; }, "a retention pass");
    running.get_future().wait();

    queue->stop();
    release.set_value();
    queue.reset();

    EXPECT_TRUE(firstEnded);
    EXPECT_EQ(ranAfterwards, 0);
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: stopped before running a marked capture",
                                         "Quillmere: stopped before running a retention pass"));
}
