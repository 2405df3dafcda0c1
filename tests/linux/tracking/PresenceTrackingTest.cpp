// The presence monitor on the session's real sources, and the tracker writing what it reports.
#include "core/storage/AppDatabase.h"
#include "core/tracking/PresenceMonitor.h"
#include "core/tracking/TrackerActor.h"
#include "linux/dbus/DBusSessionEvents.h"
#include "linux/x11/X11IdleTimeSource.h"
#include "tests/linux/dbus/FakeLogindClient.h"
#include "tests/support/FakeIdleTimeSource.h"
#include "tests/support/FakeSessionEvents.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SpanText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;

namespace {

const Instant t0 = instantFromEpochSeconds(1'700'000'000);
const ForegroundState editor{"org.gnome.TextEditor", "Text Editor", "notes.txt", std::nullopt};

struct Report {
    bool active;
    Instant at;
    InactiveReason reason = InactiveReason::idle;
};

PresenceMonitor::Handlers recordInto(std::vector<Report>& reports)
{
    return {[&reports](Instant at) { reports.push_back({true, at}); },
            [&reports](Instant at, InactiveReason reason) { reports.push_back({false, at, reason}); }};
}

// Input the X server sees as real: a pointer move through XTest, back and forth.
void moveThePointer()
{
    static bool forth = true;
    ASSERT_EQ(std::system(forth ? "xdotool mousemove_relative -- 7 7" : "xdotool mousemove_relative -- -7 -7"), 0);
    forth = !forth;
}

} // namespace

TEST(PresenceMonitorOnX11, seesTheUserGoIdleAndComeBackThroughTheXServersIdleTime)
{
    TestClock clock(t0);
    ManualMainLoop loop(clock);
    FakeSessionEvents events(loop);
    X11IdleTimeSource idle;
    std::vector<Report> reports;
    PresenceMonitor monitor(Seconds(0.4), recordInto(reports), loop, clock, idle, events);

    // The X server has seen the move once its idle time is no longer than the time since the move began.
    const auto moved = std::chrono::steady_clock::now();
    moveThePointer();
    ASSERT_TRUE(waitUntil([&] {
        return idle.secondsSinceLastInput().value_or(Seconds(9)) <= std::chrono::steady_clock::now() - moved + Seconds(0.05);
    }));
    monitor.start();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].active);

    // Each round is one idle check, 5 s later on the test clock, of the X server's idle time.
    ASSERT_TRUE(waitUntil([&] {
        loop.advance(5);
        return !monitor.isActive();
    })) << "never idle";
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].reason, InactiveReason::idle);
    // Dated at the last input: at least the threshold before the check that saw it.
    EXPECT_LE(reports[1].at, clock.now() - Seconds(0.4));

    // A busy machine may run a check later than the threshold after a move, so the user keeps moving.
    ASSERT_TRUE(waitUntil([&] {
        moveThePointer();
        loop.advance(5);
        return monitor.isActive();
    })) << "never active again";
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_GT(reports[2].at, reports[1].at);
}

class PresenceTrackingTest : public Sandbox {
protected:
    // The fake logind outlives the tests: each starts with an unlocked, awake session.
    void SetUp() override
    {
        Sandbox::SetUp();
        m_logind.setLockedHint(false);
    }

    FakeLogindClient m_logind;
};

// The whole path from logind to the database file: lock, unlock, sleep and wake reach the presence
// monitor over the system bus, its reports end and reopen spans through the tracker, whose own loop
// commits the window in front.
TEST_F(PresenceTrackingTest, locksAndSleepsFromLogindEndAndReopenSpansInTheDatabaseFile)
{
    TestClock clock(t0);
    ManualMainLoop loop(clock);
    FakeIdleTimeSource idle; // the user keeps typing throughout
    DBusSessionEvents events(loop);
    const auto db = AppDatabase::open(sandbox());
    SpanStore store(db);
    TrackerActor tracker(store, clock, Seconds(5), "de.orvanto.Quillmere");
    PresenceMonitor monitor(
        Seconds(300),
        {[&](Instant at) { tracker.becameActive(at); },
         [&](Instant at, InactiveReason reason) { tracker.becameInactive(at, reason); }},
        loop, clock, idle, events);

    tracker.recoverFromCrash();
    tracker.start();
    monitor.start();
    ASSERT_TRUE(events.waitUntilSubscribed(patience));
    ASSERT_TRUE(monitor.isActive());
    tracker.observe(editor, t0);

    const auto spans = [&] { return spanTexts(store.all(), t0); };
    // Waits for the tracker's own loop, which ticks every 0.5 s.
    const auto spanCountBecomes = [&](std::size_t count) {
        return waitUntil([&] { return store.all().size() == count; });
    };
    const auto presenceBecomes = [&](bool active) {
        return waitUntil([&] {
            loop.runPending();
            return monitor.isActive() == active;
        });
    };

    loop.advance(5);
    ASSERT_TRUE(spanCountBecomes(1));

    loop.advance(5);
    m_logind.lock();
    ASSERT_TRUE(presenceBecomes(false));
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-10 lock"));

    loop.advance(10);
    m_logind.unlock();
    ASSERT_TRUE(presenceBecomes(true));
    loop.advance(5);
    ASSERT_TRUE(spanCountBecomes(2));

    loop.advance(5);
    m_logind.prepareForSleep(true);
    ASSERT_TRUE(presenceBecomes(false));
    clock.sleep(600);
    m_logind.prepareForSleep(false);
    ASSERT_TRUE(presenceBecomes(true));
    loop.advance(5);
    ASSERT_TRUE(spanCountBecomes(3));

    tracker.quit();
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-10 lock", "org.gnome.TextEditor 20-30 sleep",
                                     "org.gnome.TextEditor 630-635 quit"));
    EXPECT_TRUE(std::filesystem::exists(sandbox() / AppDatabase::fileName));
}
