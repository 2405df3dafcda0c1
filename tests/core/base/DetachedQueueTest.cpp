#include "core/base/DetachedQueue.h"

#include "tests/support/ManualMainLoop.h"
#include "tests/support/Polling.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Ne;

namespace {

// What the tasks of a test share with it; tasks that outlive their queue keep it alive.
struct Record {
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;

    // Records the task's number and thread; waits while held, ten seconds at most.
    void run(int number)
    {
        std::unique_lock lock(mutex);
        ran.push_back(number);
        threads.push_back(std::this_thread::get_id());
        released.wait_for(lock, std::chrono::seconds(10), [this] { return !held; });
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        released.notify_all();
    }
    std::vector<int> ranSoFar()
    {
        std::lock_guard lock(mutex);
        return ran;
    }
    std::vector<std::thread::id> threadsSoFar()
    {
        std::lock_guard lock(mutex);
        return threads;
    }
};

class DetachedQueueTest : public ::testing::Test {
protected:
    // A task that records its number and answers with it on the main thread.
    DetachedQueue::Task task(int number)
    {
        return [record = record, answers = answers, number]() -> DetachedQueue::Answer {
            record->run(number);
            return [answers, number] { answers->push_back(number); };
        };
    }

    TestClock clock{instantFromEpochSeconds(1'780'000'000)};
    ManualMainLoop loop{clock};
    std::shared_ptr<Record> record = std::make_shared<Record>();
    std::shared_ptr<std::vector<int>> answers = std::make_shared<std::vector<int>>();
};

TEST_F(DetachedQueueTest, runsItsTasksInTurnOnAnotherThreadAndBringsTheirAnswersToTheLoop)
{
    DetachedQueue queue(loop);
    for (int number = 1; number <= 3; ++number)
        queue.post(task(number));
    ASSERT_TRUE(waitUntil([&] { return loop.pendingCount() == 3; }));
    EXPECT_TRUE(answers->empty());

    loop.runPending();
    EXPECT_THAT(*answers, ElementsAre(1, 2, 3));
    EXPECT_THAT(record->ranSoFar(), ElementsAre(1, 2, 3));
    EXPECT_THAT(record->threadsSoFar(), Each(Ne(std::this_thread::get_id())));
}

TEST_F(DetachedQueueTest, aTaskPostedAfterTheQueueRanDryRunsToo)
{
    DetachedQueue queue(loop);
    queue.post(task(1));
    ASSERT_TRUE(waitUntil([&] { return loop.pendingCount() == 1; }));
    loop.runPending();

    queue.post(task(2));
    ASSERT_TRUE(waitUntil([&] { return loop.pendingCount() == 1; }));
    loop.runPending();
    EXPECT_THAT(*answers, ElementsAre(1, 2));
}

TEST_F(DetachedQueueTest, endsWhileATaskHangsDroppingTheTasksBehindItAndItsLateAnswer)
{
    record->held = true;
    auto queue = std::make_unique<DetachedQueue>(loop);
    queue->post(task(1));
    queue->post(task(2));
    ASSERT_TRUE(waitUntil([&] { return record->ranSoFar() == std::vector<int>{1}; }));

    // The destructor returns with the first task still held inside its call.
    queue.reset();
    EXPECT_THAT(record->ranSoFar(), ElementsAre(1));

    record->release();
    // The thread decides right after its task returns; give it a few turns to (wrongly) post or go on.
    EXPECT_FALSE(waitUntil([&] { return loop.pendingCount() > 0 || record->ranSoFar().size() > 1; }, Seconds(0.05)));
    loop.runPending();
    EXPECT_TRUE(answers->empty());
}

TEST_F(DetachedQueueTest, dropsAnAnswerPostedBeforeTheQueueEnded)
{
    auto queue = std::make_unique<DetachedQueue>(loop);
    queue->post(task(1));
    ASSERT_TRUE(waitUntil([&] { return loop.pendingCount() == 1; }));
    queue.reset();
    loop.runPending();
    EXPECT_TRUE(answers->empty());
}

} // namespace
