#include "tests/support/FakeSessionEvents.h"
#include "tests/support/ManualMainLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quillmere;
using Event = SessionEvents::Event;

namespace {

class FakeSessionEventsTest : public ::testing::Test {
protected:
    TestClock m_clock{instantFromEpochSeconds(0)};
    test::ManualMainLoop m_loop{m_clock};
    std::vector<Event> m_seen;
};

} // namespace

TEST_F(FakeSessionEventsTest, deliversEventsInOrderOnlyWhenTheMainLoopRuns)
{
    test::FakeSessionEvents events(m_loop);
    events.emit(Event::locked); // before start: the system has no one to tell
    const Subscription reports = events.start([this](Event event) { m_seen.push_back(event); });
    events.emit(Event::willSleep);
    events.emit(Event::didWake);
    EXPECT_TRUE(m_seen.empty());
    m_loop.runPending();
    EXPECT_EQ(m_seen, (std::vector<Event>{Event::willSleep, Event::didWake}));
}

TEST_F(FakeSessionEventsTest, dropsEventsStillQueuedWhenTheSubscriptionEnds)
{
    test::FakeSessionEvents events(m_loop);
    Subscription reports = events.start([this](Event event) { m_seen.push_back(event); });
    events.emit(Event::locked);
    reports.cancel();
    events.emit(Event::unlocked);
    m_loop.runPending();
    EXPECT_TRUE(m_seen.empty());
}

TEST_F(FakeSessionEventsTest, aSubscriptionMayEndAfterTheSourceIsGone)
{
    auto events = std::make_unique<test::FakeSessionEvents>(m_loop);
    Subscription reports = events->start([this](Event event) { m_seen.push_back(event); });
    events->emit(Event::locked);
    events.reset();
    m_loop.runPending();
    reports.cancel();
    EXPECT_EQ(m_seen, std::vector<Event>{Event::locked});
}
