#include "core/tracking/PresenceMonitor.h"
#include "tests/support/FakeIdleTimeSource.h"
#include "tests/support/FakeSessionEvents.h"
#include "tests/support/ManualMainLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Event = SessionEvents::Event;

namespace {

const Instant t0 = instantFromEpochSeconds(1'700'000'000);

Instant at(double seconds)
{
    return t0 + Seconds(seconds);
}

std::string secondsAfterT0(Instant instant)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", (instant - t0).count());
    return text;
}

std::string reasonText(InactiveReason reason)
{
    return std::string(endReasonText(endReasonFor(reason)));
}

class PresenceMonitorTest : public ::testing::Test {
protected:
    // Reports and pause ends in the order they came: "active 0", "inactive 10 lock", "pause ended".
    std::vector<std::string> reports;

    TestClock clock{t0};
    ManualMainLoop loop{clock};
    FakeIdleTimeSource idle;
    FakeSessionEvents events{loop};
    std::unique_ptr<PresenceMonitor> monitor = std::make_unique<PresenceMonitor>(
        Seconds(300),
        PresenceMonitor::Handlers{
            [this](Instant at) { reports.push_back("active " + secondsAfterT0(at)); },
            [this](Instant at, InactiveReason reason) {
                reports.push_back("inactive " + secondsAfterT0(at) + " " + reasonText(reason));
            }},
        loop, clock, idle, events);

    void SetUp() override
    {
        monitor->setPauseEnded([this] { reports.push_back("pause ended"); });
    }

    // Runs the loop (idle checks every 5 s after start) until `seconds` after t0.
    void runUntil(double seconds) { loop.advance((at(seconds) - clock.now()).count()); }

    // The next idle check, 5 s on, sees this input age.
    void checkWithInputAge(double age)
    {
        idle.set(Seconds(age));
        loop.advance(5);
    }

    void emit(Event event)
    {
        events.emit(event);
        loop.runPending();
    }
};

} // namespace

TEST_F(PresenceMonitorTest, reportsNothingBeforeStartAndActiveAtTheStartInstantOnce)
{
    monitor->setPaused(std::nullopt);
    monitor->setInMeeting(true, at(0));
    monitor->setInMeeting(false, at(0));
    runUntil(10);
    EXPECT_THAT(reports, IsEmpty());
    EXPECT_FALSE(monitor->isActive());

    monitor->start();
    monitor->start();
    emit(Event::unlocked);
    emit(Event::didWake);
    runUntil(60);
    EXPECT_THAT(reports, ElementsAre("active 10"));
    EXPECT_TRUE(monitor->isActive());
}

TEST_F(PresenceMonitorTest, theUserIsIdleFromTheLastInputOnceItsAgeReachesTheThreshold)
{
    struct Case {
        double age;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {299.9, {"active 0"}},
        {300, {"active 0", "inactive 5 idle"}},
        {302, {"active 0", "inactive 3 idle"}}, // last input at 10:00:00, seen idle at 10:05:02
    };
    for (const Case& c : cases) {
        reports.clear();
        TestClock clock(t0);
        ManualMainLoop loop(clock);
        FakeSessionEvents events(loop);
        PresenceMonitor monitor(Seconds(300),
                                {[&](Instant at) { reports.push_back("active " + secondsAfterT0(at)); },
                                 [&](Instant at, InactiveReason reason) {
                                     reports.push_back("inactive " + secondsAfterT0(at) + " " + reasonText(reason));
                                 }},
                                loop, clock, idle, events);
        idle.set(Seconds(0));
        monitor.start();
        loop.advance(300);
        idle.set(Seconds(c.age));
        loop.advance(5);
        EXPECT_EQ(reports, c.expected) << c.age << " s without input";
    }
}

TEST_F(PresenceMonitorTest, anIdleUserIsActiveAgainOnlyWhenTheInputAgeFallsBelowTheThreshold)
{
    monitor->start();
    checkWithInputAge(305);
    checkWithInputAge(300);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive -300 idle"));
    checkWithInputAge(1.5);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive -300 idle", "active 13.5"));
}

TEST_F(PresenceMonitorTest, eachSessionEventMakesTheUserInactiveWithItsReasonAndItsEndActiveAgain)
{
    struct Case {
        Event start;
        Event end;
        std::string reason;
    };
    const Case cases[] = {
        {Event::locked, Event::unlocked, "lock"},
        {Event::screensaverStarted, Event::screensaverStopped, "lock"},
        {Event::willSleep, Event::didWake, "sleep"},
    };
    monitor->start();
    double now = 0;
    std::vector<std::string> expected{"active 0"};
    for (const Case& c : cases) {
        runUntil(now += 10);
        emit(c.start);
        emit(c.start);
        expected.push_back("inactive " + secondsAfterT0(at(now)) + " " + c.reason);
        runUntil(now += 10);
        emit(c.end);
        emit(c.end);
        expected.push_back("active " + secondsAfterT0(at(now)));
    }
    EXPECT_EQ(reports, expected);
}

TEST_F(PresenceMonitorTest, onlyTheClearingOfTheLastCauseMakesTheUserActiveAgain)
{
    monitor->start();
    runUntil(10);
    emit(Event::locked);
    runUntil(20);
    emit(Event::willSleep);
    runUntil(30);
    emit(Event::didWake);
    runUntil(40);
    emit(Event::unlocked);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 10 lock", "active 40"));
}

TEST_F(PresenceMonitorTest, aLockedUserWhoWentIdleIsActiveAgainAtTheInputTheFirstCheckAfterTheUnlockSees)
{
    monitor->start();
    runUntil(10);
    emit(Event::locked);
    runUntil(310);
    checkWithInputAge(305); // 315: idle since the lock, unreported
    checkWithInputAge(310); // 320
    emit(Event::unlocked);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 10 lock"));
    checkWithInputAge(3); // 325
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 10 lock", "active 322"));
}

TEST_F(PresenceMonitorTest, aMeetingKeepsAListeningUserActiveAndItsEndMakesThemIdleAtOnce)
{
    monitor->start();
    runUntil(300);
    checkWithInputAge(305); // 305: idle since 0
    runUntil(400);
    monitor->setInMeeting(true, at(400));
    monitor->setInMeeting(true, at(410));
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 0 idle", "active 400"));

    // An hour of listening without input: no idle period begins.
    idle.set(Seconds(3600));
    runUntil(4000);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 0 idle", "active 400"));
    monitor->setInMeeting(false, at(4000));
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 0 idle", "active 400", "inactive 4000 idle"));
}

TEST_F(PresenceMonitorTest, aPauseSetBeforeStartHoldsUntilItsEndThenReportsActiveAndThenItsEnd)
{
    monitor->setPaused(at(600));
    monitor->start();
    EXPECT_TRUE(monitor->isPaused());
    runUntil(599.9);
    EXPECT_THAT(reports, IsEmpty());
    runUntil(600);
    EXPECT_THAT(reports, ElementsAre("active 600", "pause ended"));
    EXPECT_FALSE(monitor->isPaused());
}

TEST_F(PresenceMonitorTest, aPauseEndedByHandIsReportedButIsNoPauseEnd)
{
    monitor->start();
    runUntil(10);
    monitor->setPaused(at(3600));
    runUntil(20);
    monitor->setPaused(at(5)); // in the past
    runUntil(4000);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 10 pause", "active 20"));
    EXPECT_FALSE(monitor->isPaused());
}

TEST_F(PresenceMonitorTest, aMovedPauseEndsOnlyAtItsNewEnd)
{
    monitor->start();
    monitor->setPaused(at(100));
    monitor->setPaused(at(200));
    runUntil(199);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 0 pause"));
    runUntil(1000);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 0 pause", "active 200", "pause ended"));
}

TEST_F(PresenceMonitorTest, aPauseThatEndedWhileTheMachineSleptEndsOnWaking)
{
    monitor->start();
    monitor->setPaused(at(3600));
    runUntil(10);
    emit(Event::willSleep);
    clock.sleep(7200); // the loop's timers count only time awake
    emit(Event::didWake);
    loop.advance(0);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 0 pause", "active 7210", "pause ended"));
}

TEST_F(PresenceMonitorTest, aPauseStillRunningAtWakingEndsOnTheWallClock)
{
    monitor->start();
    monitor->setPaused(at(3600));
    emit(Event::willSleep);
    clock.sleep(1800);
    emit(Event::didWake);
    runUntil(3599);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 0 pause"));
    runUntil(3600);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive 0 pause", "active 3600", "pause ended"));
}

TEST_F(PresenceMonitorTest, aNewThresholdCountsFromTheNextCheck)
{
    monitor->start();
    idle.set(Seconds(120));
    monitor->setIdleThreshold(Seconds(60));
    EXPECT_EQ(monitor->idleThreshold(), Seconds(60));
    EXPECT_THAT(reports, ElementsAre("active 0"));
    loop.advance(5);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive -115 idle"));
}

TEST_F(PresenceMonitorTest, anIdleTimeThatCannotBeReadLeavesTheIdleStateAsItWas)
{
    monitor->start();
    checkWithInputAge(400);
    idle.set(std::nullopt);
    runUntil(100);
    monitor->setInMeeting(true, at(100));
    monitor->setInMeeting(false, at(110));
    runUntil(200);
    EXPECT_THAT(reports, ElementsAre("active 0", "inactive -395 idle", "active 100"));
}

TEST_F(PresenceMonitorTest, doesNothingOnceGone)
{
    monitor->start();
    events.emit(Event::locked);
    monitor.reset();
    loop.runPending();
    loop.advance(60);
    EXPECT_THAT(reports, ElementsAre("active 0"));
    EXPECT_EQ(loop.activeTimerCount(), 0u);
}
