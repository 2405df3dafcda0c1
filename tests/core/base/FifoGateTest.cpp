#include "core/base/FifoGate.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;

namespace {

// Callers that queue at the gate one after another and note when their turn came.
class Queue {
public:
    explicit Queue(FifoGate& gate)
        : m_gate(gate)
    {
    }

    // Starts a caller and returns once it waits at the gate.
    std::future<bool> join(int name, std::stop_token stop = {})
    {
        const std::size_t before = m_gate.waiting();
        auto caller = std::async(std::launch::async, [this, name, stop] {
            if (!m_gate.acquire(stop))
                return false;
            {
                std::lock_guard lock(m_mutex);
                m_order.push_back(name);
            }
            m_gate.release();
            return true;
        });
        EXPECT_TRUE(waitUntil([&] { return m_gate.waiting() == before + 1; }));
        return caller;
    }

    std::vector<int> order()
    {
        std::lock_guard lock(m_mutex);
        return m_order;
    }

private:
    FifoGate& m_gate;
    std::mutex m_mutex;
    std::vector<int> m_order;
};

} // namespace

TEST(FifoGate, handsTheGateOnInTheOrderTheCallersArrived)
{
    FifoGate gate;
    ASSERT_TRUE(gate.acquire());
    Queue queue(gate);
    auto first = queue.join(1);
    auto second = queue.join(2);
    auto third = queue.join(3);

    gate.release();

    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(third.get());
    EXPECT_THAT(queue.order(), ElementsAre(1, 2, 3));
    EXPECT_EQ(gate.waiting(), 0u);
}

TEST(FifoGate, aCallerThatGivesUpLeavesTheQueueWithoutTheGate)
{
    FifoGate gate;
    ASSERT_TRUE(gate.acquire());
    Queue queue(gate);
    std::stop_source stop;
    auto leaving = queue.join(1, stop.get_token());
    auto staying = queue.join(2);

    stop.request_stop();
    EXPECT_FALSE(leaving.get());
    EXPECT_EQ(gate.waiting(), 1u);
    gate.release();

    EXPECT_TRUE(staying.get());
    EXPECT_THAT(queue.order(), ElementsAre(2));
    EXPECT_TRUE(gate.acquire()) << "the gate is free again";
}
