#include "core/capture/CaptureScheduler.h"
#include "tests/support/TestClock.h"
#include "tests/support/UnqueuedTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <thread>
#include <utility>

using namespace quillmere;

namespace {

const Instant t0 = instantFromEpochSeconds(1'700'000'000);

class CaptureSchedulerTest : public ::testing::Test {
protected:
    TestClock clock{t0};
    std::atomic<bool> permitted{true};
    std::atomic<int> captures{0};
    std::function<void()> duringCapture = [] {};
    std::function<void()> whilePermissionIsAsked = [] {};
    CaptureScheduler scheduler{Seconds(300), clock,
                               [this] {
                                   whilePermissionIsAsked();
                                   return permitted.load();
                               },
                               [this] {
                                   ++captures;
                                   duringCapture();
                               }};

    // Moves the clock to `seconds` after t0 and ticks once.
    bool tickAt(double seconds)
    {
        clock.set(t0 + Seconds(seconds));
        return scheduler.tick();
    }
};

TEST_F(CaptureSchedulerTest, capturesOneIntervalAfterBecomingActive)
{
    scheduler.becameActive(t0);
    EXPECT_FALSE(tickAt(1));
    EXPECT_FALSE(tickAt(299.9));
    EXPECT_EQ(captures, 0);
    EXPECT_TRUE(tickAt(300.5));
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(scheduler.nextCaptureAt(), t0 + Seconds(600.5));
}

TEST_F(CaptureSchedulerTest, aTickExactlyAtTheNextCaptureTimeCaptures)
{
    scheduler.becameActive(t0);
    EXPECT_TRUE(tickAt(300));
    EXPECT_FALSE(tickAt(599));
    EXPECT_TRUE(tickAt(600));
    EXPECT_EQ(captures, 2);
}

TEST_F(CaptureSchedulerTest, aTickRefusedForWantOfPermissionStillMovesTheNextCapture)
{
    scheduler.becameActive(t0);
    permitted = false;
    EXPECT_FALSE(tickAt(300));
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(scheduler.nextCaptureAt(), t0 + Seconds(600));
    // The permission comes back, but the next check waits for the interval.
    permitted = true;
    EXPECT_FALSE(tickAt(301));
    EXPECT_TRUE(tickAt(600));
}

TEST_F(CaptureSchedulerTest, anAbsenceReportedWhileThePermissionIsAskedStopsTheCapture)
{
    scheduler.becameActive(t0);
    whilePermissionIsAsked = [this] { scheduler.becameInactive(); };
    EXPECT_FALSE(tickAt(300));
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(scheduler.nextCaptureAt(), std::nullopt);
}

TEST_F(CaptureSchedulerTest, aRefusedTickLeavesTheLastCaptureAsItWas)
{
    scheduler.becameActive(t0);
    EXPECT_TRUE(tickAt(300));
    permitted = false;
    EXPECT_FALSE(tickAt(600));
    // A shorter interval counts from the last capture that ran, at 300.
    clock.set(t0 + Seconds(650));
    scheduler.setInterval(Seconds(400));
    EXPECT_EQ(scheduler.nextCaptureAt(), t0 + Seconds(700));
}

TEST_F(CaptureSchedulerTest, neverCapturesBeforeBecomingActiveOrWhileInactive)
{
    EXPECT_FALSE(tickAt(10'000));
    EXPECT_EQ(scheduler.nextCaptureAt(), std::nullopt);
    scheduler.becameActive(t0 + Seconds(10'000));
    EXPECT_TRUE(tickAt(10'300));
    scheduler.becameInactive();
    EXPECT_EQ(scheduler.nextCaptureAt(), std::nullopt);
    EXPECT_FALSE(tickAt(20'000));
    EXPECT_EQ(captures, 1);
}

TEST_F(CaptureSchedulerTest, becomingActiveAgainCountsFromThatInstantWhateverTheLastCapture)
{
    scheduler.becameActive(t0);
    EXPECT_TRUE(tickAt(300));
    scheduler.becameInactive();
    scheduler.becameActive(t0 + Seconds(310));
    EXPECT_EQ(scheduler.nextCaptureAt(), t0 + Seconds(610));
    // While active, becoming active again moves the next capture too.
    scheduler.becameActive(t0 + Seconds(400));
    EXPECT_EQ(scheduler.nextCaptureAt(), t0 + Seconds(700));
}

struct IntervalCase {
    const char* name;
    bool capturedAt0;
    double newInterval;
    double expectedNext;  // seconds after t0, the clock standing at 100
};

void PrintTo(const IntervalCase& c, std::ostream* out)
{
    *out << c.name;
}

class CaptureSchedulerInterval : public CaptureSchedulerTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(CaptureSchedulerInterval, aNewIntervalCountsFromTheLastCaptureButIsNeverDueInThePast)
{
    const IntervalCase& c = GetParam();
    if (c.capturedAt0) {
        scheduler.becameActive(t0 - Seconds(300));
        ASSERT_TRUE(tickAt(0));
    } else {
        scheduler.becameActive(t0);
    }
    clock.set(t0 + Seconds(100));
    scheduler.setInterval(Seconds(c.newInterval));
    EXPECT_EQ(scheduler.nextCaptureAt(), t0 + Seconds(c.expectedNext));
}

INSTANTIATE_TEST_SUITE_P(Intervals, CaptureSchedulerInterval, ::testing::Values(
    IntervalCase{"longerAfterACapture", true, 600, 600},
    IntervalCase{"shorterThanTheTimeSinceTheLastCapture", true, 60, 100},
    IntervalCase{"sameIntervalChangesNothing", true, 300, 300},
    IntervalCase{"longerWithNoCaptureYetCountsFromNow", false, 600, 700},
    IntervalCase{"sameIntervalWithNoCaptureYetChangesNothing", false, 300, 300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureSchedulerTest, anIntervalShortenedBelowTheTimePassedMakesTheNextTickCapture)
{
    scheduler.becameActive(t0 - Seconds(300));
    ASSERT_TRUE(tickAt(0));
    clock.set(t0 + Seconds(100));
    scheduler.setInterval(Seconds(60));
    EXPECT_TRUE(tickAt(101));
}

TEST_F(CaptureSchedulerTest, anIntervalSetWhileInactiveIsUsedWhenActiveAgain)
{
    scheduler.setInterval(Seconds(60));
    EXPECT_EQ(scheduler.nextCaptureAt(), std::nullopt);
    scheduler.becameActive(t0);
    EXPECT_EQ(scheduler.nextCaptureAt(), t0 + Seconds(60));
}

TEST_F(CaptureSchedulerTest, noSecondCaptureStartsWhileOneRuns)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    duringCapture = [&, first = true]() mutable {
        if (!std::exchange(first, false))
            return;
        entered.set_value();
        released.wait();
    };
    scheduler.becameActive(t0);
    clock.set(t0 + Seconds(300));
    auto first = std::async(std::launch::async, [this] { return scheduler.tick(); });
    entered.get_future().wait();

    // A capture longer than the interval: ticks meanwhile do nothing, other operations still run.
    EXPECT_FALSE(tickAt(700));
    EXPECT_EQ(scheduler.nextCaptureAt(), t0 + Seconds(600));
    release.set_value();
    EXPECT_TRUE(first.get());
    EXPECT_EQ(captures, 1);
    EXPECT_TRUE(tickAt(701));
    EXPECT_EQ(captures, 2);
}

TEST_F(CaptureSchedulerTest, dueTimesFollowTheWallClockBothWays)
{
    scheduler.becameActive(t0);
    clock.set(t0 - Seconds(3600));
    EXPECT_FALSE(scheduler.tick());
    clock.set(t0 + Seconds(86'400));
    EXPECT_TRUE(scheduler.tick());
}

TEST_F(CaptureSchedulerTest, theLoopDoesNotTickAtStartAndStopsAtOnce)
{
    scheduler.becameActive(t0 - Seconds(300));
    scheduler.stop();  // without a loop: nothing happens
    scheduler.start();
    scheduler.start();
    const auto before = test::unqueuedTime();
    scheduler.stop();
    EXPECT_LT(test::unqueuedTime() - before, std::chrono::milliseconds(500));
    // A capture was due, but the first tick would come only a second after start.
    EXPECT_EQ(captures, 0);
}

// No check before the next capture time can capture, and none at all while inactive: the loop
// waits for that time, or for the user.
TEST_F(CaptureSchedulerTest, checksOnlyWhenTheNextCaptureIsDue)
{
    EXPECT_EQ(scheduler.untilNextTick(), CaptureScheduler::inactiveWait) << "never active";
    scheduler.becameActive(t0);
    clock.set(t0 + Seconds(100));
    const Seconds wait = scheduler.untilNextTick();
    EXPECT_NEAR(wait.count(), 200.001, 1e-6);
    clock.advance(wait.count());
    EXPECT_TRUE(scheduler.tick());
    EXPECT_NEAR(scheduler.untilNextTick().count(), 300.001, 1e-6) << "one interval after that capture";

    permitted = false;
    clock.advance(300.001);
    EXPECT_FALSE(scheduler.tick());
    EXPECT_NEAR(scheduler.untilNextTick().count(), 300.001, 1e-6) << "a refused capture waits an interval too";

    scheduler.setInterval(Seconds(86'400));
    EXPECT_EQ(scheduler.untilNextTick(), CaptureScheduler::inactiveWait) << "at most an hour";
    scheduler.becameInactive();
    EXPECT_EQ(scheduler.untilNextTick(), CaptureScheduler::inactiveWait);
    EXPECT_EQ(captures, 1);
}

// The test's clock, without telling the loop of its moves: only the scheduler's own calls wake it.
class UnannouncedClock final : public AppClock {
public:
    explicit UnannouncedClock(const TestClock& clock)
        : m_clock(clock)
    {
    }
    Instant now() const override { return m_clock.now(); }
    double uptime() const override { return m_clock.uptime(); }

private:
    const TestClock& m_clock;
};

// The loop thread itself: asleep until the next capture, it wakes when a shorter interval makes a
// capture due now.
TEST_F(CaptureSchedulerTest, aShorterIntervalWakesTheSleepingLoop)
{
    UnannouncedClock unannounced(clock);
    std::promise<void> first;
    std::promise<void> second;
    CaptureScheduler looping(Seconds(300), unannounced, [] { return true; }, [&, captured = 0]() mutable {
        if (++captured == 1)
            first.set_value();
        else if (captured == 2)
            second.set_value();
    });
    looping.start();
    looping.becameActive(t0 - Seconds(300)); // due now; wakes the loop from its first wait
    EXPECT_EQ(first.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The loop now sleeps until the next capture, 300 s after the first.
    clock.set(t0 + Seconds(100));
    looping.setInterval(Seconds(60));
    EXPECT_EQ(second.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    looping.stop();
}

} // namespace
