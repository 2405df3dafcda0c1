#include "core/storage/AppDatabase.h"
#include "core/tracking/TrackerActor.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpanText.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Texts = std::vector<std::string>;

namespace {

const Instant t0 = instantFromEpochSeconds(1'700'000'000);
const std::string ownId = "de.orvanto.Quillmere";
const ForegroundState editor{"org.gnome.TextEditor", "Text Editor", "notes.txt", std::nullopt};
const ForegroundState browser{"com.google.Chrome", "Google Chrome", "Inbox", "https://mail.example.org"};

Instant at(double seconds)
{
    return t0 + Seconds(seconds);
}

const std::string writingFailed = "Quillmere: writing span failed: the disk is on fire";

class TrackerActorTest : public ::testing::Test {
protected:
    // The clock reads `seconds` after t0 (time passing awake), then the tracker ticks.
    void tickAt(double seconds)
    {
        clock.set(at(seconds));
        tracker.tick();
    }

    void tickUntil(double from, double to)
    {
        for (double seconds = from; seconds <= to; seconds += 0.5)
            tickAt(seconds);
    }

    // Active at `seconds` with the editor in front, and its span committed after the debounce.
    void recordEditorFrom(double seconds)
    {
        clock.set(at(seconds));
        tracker.becameActive(at(seconds));
        tracker.observe(editor, at(seconds));
        tickAt(seconds + 5);
        ASSERT_TRUE(tracker.openSpanId().has_value());
    }

    Texts spans() { return spanTexts(store.all(), t0); }

    LogCapture log;
    TestClock clock{t0};
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    SpanStore store{db};
    TrackerActor tracker{store, clock, Seconds(5), ownId};
};

} // namespace

TEST_F(TrackerActorTest, opensASpanAfterTheDebounceAndWritesAHeartbeatEveryThirtySeconds)
{
    tracker.becameActive(at(0));
    tracker.observe(editor, at(0));
    tickUntil(0.5, 4.5);
    EXPECT_THAT(spans(), IsEmpty());

    tickAt(5);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 0"));
    tickUntil(5.5, 29.5);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 0"));
    tickAt(30);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 30"));
    tickUntil(30.5, 59.5);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 30"));
    tickAt(60);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 60"));
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(TrackerActorTest, writesASwitchAsACloseAndAnOpenAtTheMomentTheWindowWasLeft)
{
    recordEditorFrom(0);
    clock.set(at(10));
    tracker.observe(browser, at(10));
    tickUntil(10.5, 14.5);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 0"));
    tickAt(15);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-10 switch", "com.google.Chrome 10- open, seen 10"));
}

TEST_F(TrackerActorTest, closesOnInactivityAndOpensAgainForTheWindowInFrontOnceActive)
{
    recordEditorFrom(0);
    clock.set(at(12));
    tracker.becameInactive(at(12), InactiveReason::lock);
    tracker.observe(browser, at(20));
    tickUntil(20, 40);
    clock.set(at(40));
    tracker.becameActive(at(40));
    tickAt(45);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-12 lock", "com.google.Chrome 40- open, seen 40"));
}

TEST_F(TrackerActorTest, ignoresThisApplicationsOwnWindows)
{
    recordEditorFrom(0);
    tracker.observe(ForegroundState{ownId, "Quillmere", "Overview", std::nullopt}, at(10));
    tickUntil(10, 25);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 0"));
}

TEST_F(TrackerActorTest, closesASpanAtTheLastCheckBeforeASleepAndRecordsAgainAfterWaking)
{
    recordEditorFrom(0);
    tickAt(100);
    clock.advance(1);
    clock.sleep(299); // wall 400 s, one second more of uptime
    tracker.tick();
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-100 sleep"));
    EXPECT_EQ(tracker.openSpanId(), std::nullopt);

    clock.advance(4.5);
    tracker.tick();
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-100 sleep"));
    clock.advance(0.5);
    tracker.tick();
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-100 sleep", "org.gnome.TextEditor 400- open, seen 400"));
}

TEST_F(TrackerActorTest, takesAWallClockJumpOfAMinuteOrMoreBeyondUptimeForASleep)
{
    struct Case {
        double asleep;
        Texts expected;
    };
    const std::vector<Case> cases{
        {59, {"org.gnome.TextEditor 0- open, seen 69"}}, // the heartbeat after the jump
        {60, {"org.gnome.TextEditor 0-10 sleep"}},
    };
    for (const Case& c : cases) {
        auto db = AppDatabase::inMemory();
        SpanStore store(db);
        TestClock clock(t0);
        TrackerActor tracker(store, clock, Seconds(5), ownId);
        tracker.becameActive(t0);
        tracker.observe(editor, t0);
        clock.set(at(5));
        tracker.tick();
        clock.set(at(10));
        tracker.tick();
        clock.sleep(c.asleep);
        tracker.tick();
        EXPECT_EQ(spanTexts(store.all(), t0), c.expected) << c.asleep << " s asleep";
    }
}

namespace {

// The test's clock, which moves a minute of awake time once, just after the next reading of the wall
// clock alone: the move falls between that reading and the uptime's. `read` gives both of one moment.
class ClockMovingBetweenReadings final : public AppClock {
public:
    explicit ClockMovingBetweenReadings(TestClock& clock)
        : m_clock(clock)
    {
    }
    void moveAfterTheNextReading(double seconds) { m_move = seconds; }
    Instant now() const override
    {
        const Instant wall = m_clock.now();
        if (m_move)
            m_clock.advance(*std::exchange(m_move, std::nullopt));
        return wall;
    }
    double uptime() const override { return m_clock.uptime(); }
    Reading read() const override { return m_clock.read(); }

private:
    TestClock& m_clock;
    mutable std::optional<double> m_move;
};

} // namespace

TEST_F(TrackerActorTest, aMoveOfTheClockWhileItIsReadIsNotTakenForASleep)
{
    ClockMovingBetweenReadings moving(clock);
    TrackerActor reading(store, moving, Seconds(5), ownId);
    reading.becameActive(t0);
    reading.observe(editor, t0);
    clock.set(at(5));
    reading.tick();
    moving.moveAfterTheNextReading(61);
    reading.tick();
    reading.tick();
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 66"));
}

TEST_F(TrackerActorTest, aWallClockJumpWhileInactiveClosesNothing)
{
    recordEditorFrom(0);
    clock.set(at(10));
    tracker.becameInactive(at(10), InactiveReason::idle);
    tickAt(11);
    clock.sleep(3600);
    tracker.tick();
    tracker.becameActive(clock.now());
    tickAt(3611 + 5);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-10 idle", "org.gnome.TextEditor 3611- open, seen 3611"));
}

TEST_F(TrackerActorTest, quitClosesTheOpenSpanAtTheClocksTime)
{
    recordEditorFrom(0);
    clock.set(at(50));
    tracker.quit();
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-50 quit"));
    EXPECT_EQ(tracker.openSpanId(), std::nullopt);

    clock.set(at(60));
    tracker.quit();
    tickAt(70);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-50 quit"));
}

TEST_F(TrackerActorTest, aLowerDebounceCommitsAWaitingSwitchAtTheNextTick)
{
    tracker.setDebounce(Seconds(30));
    tracker.becameActive(at(0));
    tracker.observe(editor, at(0));
    tickUntil(0.5, 10);
    EXPECT_THAT(spans(), IsEmpty());
    tracker.setDebounce(Seconds(5));
    tickAt(10.5);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 0"));
}

TEST_F(TrackerActorTest, recoveryClosesSpansLeftOpenAtTheirLastHeartbeatBeforeRecording)
{
    const auto first = store.open(browser, at(-600), TimeZone::fixed(0));
    store.heartbeat(first, at(-570));
    store.open(editor, at(-100), TimeZone::fixed(0));

    tracker.recoverFromCrash();
    recordEditorFrom(0);
    EXPECT_THAT(spans(), ElementsAre("com.google.Chrome -600--570 crash", "org.gnome.TextEditor -100--100 crash",
                                     "org.gnome.TextEditor 0- open, seen 0"));
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(TrackerActorTest, aFailedRecoveryIsLogged)
{
    store.open(browser, at(-600), TimeZone::fixed(0));
    refuseWrites(*db, "focus_spans", "UPDATE");
    tracker.recoverFromCrash();
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: crash recovery failed: the disk is on fire"));
}

TEST_F(TrackerActorTest, aSpanThatCouldNotBeOpenedIsNeitherHeartbeatNorClosed)
{
    refuseWrites(*db, "focus_spans", "INSERT");
    tracker.becameActive(at(0));
    tracker.observe(editor, at(0));
    tickAt(5);
    EXPECT_EQ(tracker.openSpanId(), std::nullopt);
    allowWrites(*db, "focus_spans", "INSERT");
    tickUntil(5.5, 40);
    clock.set(at(40));
    tracker.becameInactive(at(40), InactiveReason::idle);

    EXPECT_THAT(spans(), IsEmpty());
    EXPECT_THAT(log.lines(), ElementsAre(writingFailed));
}

TEST_F(TrackerActorTest, aFailedHeartbeatIsLoggedAndTriedAgainThirtySecondsLater)
{
    recordEditorFrom(0);
    refuseWrites(*db, "focus_spans", "UPDATE", "NEW.ended_at IS NULL");
    tickUntil(29.5, 59.5);
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: heartbeat failed: the disk is on fire"));
    allowWrites(*db, "focus_spans", "UPDATE");
    tickAt(60);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 60"));
}

// A close the database refused must not leave the span growing: its row gets no more heartbeats,
// and the close is written with its own instant once the database takes it again.
TEST_F(TrackerActorTest, aFailedCloseStopsTheHeartbeatsAndIsWrittenLaterWithItsOwnInstant)
{
    recordEditorFrom(0);
    tickAt(30);
    refuseWrites(*db, "focus_spans", "UPDATE", "NEW.ended_at IS NOT NULL");
    clock.set(at(40));
    tracker.becameInactive(at(40), InactiveReason::idle);
    EXPECT_EQ(tracker.openSpanId(), std::nullopt);

    // Back at 50 with the browser in front; the new span lives on while the old close waits.
    clock.set(at(50));
    tracker.becameActive(at(50));
    tracker.observe(browser, at(50));
    tickUntil(50.5, 90);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 30", "com.google.Chrome 50- open, seen 80"));

    allowWrites(*db, "focus_spans", "UPDATE");
    tickAt(90.5);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-40 idle", "com.google.Chrome 50- open, seen 80"));
    EXPECT_THAT(log.lines(), ElementsAre(writingFailed));
}

TEST_F(TrackerActorTest, quitWritesACloseThatFailedBefore)
{
    recordEditorFrom(0);
    refuseWrites(*db, "focus_spans", "UPDATE", "NEW.ended_at IS NOT NULL");
    clock.set(at(20));
    tracker.becameInactive(at(20), InactiveReason::lock);
    allowWrites(*db, "focus_spans", "UPDATE");
    clock.set(at(20.2));
    tracker.quit();
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-20 lock"));
}

// A tick between a change's deadline and the open span's heartbeats would find nothing to do.
TEST_F(TrackerActorTest, waitsUntilAWaitingChangeMaturesOrTheNextHeartbeatIsDue)
{
    clock.set(at(0));
    tracker.becameActive(at(0));
    EXPECT_NEAR(tracker.tick().count(), 30.001, 1e-6) << "nothing waits: only the check for a sleep";
    tracker.observe(editor, at(0.25));

    clock.set(at(4.5));
    EXPECT_NEAR(tracker.tick().count(), 0.751, 1e-6) << "just past the deadline at 5.25 s";
    EXPECT_THAT(spans(), IsEmpty());

    clock.set(at(5.251));
    EXPECT_NEAR(tracker.tick().count(), 25.0, 1e-6) << "committed: the heartbeat 30 s after the span's start";
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0.25- open, seen 0.25"));

    clock.set(at(20));
    tracker.observe(browser, at(20));
    EXPECT_NEAR(tracker.tick().count(), 5.001, 1e-6) << "the switch matures before the heartbeat";
    clock.set(at(25.001));
    EXPECT_NEAR(tracker.tick().count(), 25.0, 1e-6) << "the browser's heartbeat, 30 s after its start";
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0.25-20 switch", "com.google.Chrome 20- open, seen 20"));
}

// The loop run by hand, each tick after the wait the one before asked for: ticks come only when a
// change matures or a heartbeat is due, and each of those comes at its time.
TEST_F(TrackerActorTest, theLoopTicksOnlyWhenSomethingIsDue)
{
    tracker.becameActive(at(0));
    tracker.observe(editor, at(0));
    std::vector<long> ticks; // milliseconds after t0
    while (clock.now() <= at(100)) {
        ticks.push_back(std::lround((clock.now() - t0).count() * 1000));
        clock.advance(tracker.tick().count());
    }
    EXPECT_THAT(ticks, ElementsAre(0, 5'001, 30'001, 60'002, 90'003));
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0- open, seen 90.003"));
}

// While the user is away the ticks have nothing to do; becameActive wakes the loop.
TEST_F(TrackerActorTest, waitsForTheUserOnceInactiveWithTheSpanWritten)
{
    clock.set(at(0));
    EXPECT_EQ(tracker.tick(), TrackerActor::inactiveWait) << "never active";
    recordEditorFrom(10);
    EXPECT_LT(tracker.tick(), TrackerActor::heartbeatInterval) << "a span is open";

    tracker.becameInactive(at(20), InactiveReason::idle);
    EXPECT_EQ(tracker.tick(), TrackerActor::inactiveWait);
}

// The loop thread itself: asleep until the open span's heartbeat, it wakes for a switch observed
// meanwhile whose deadline comes sooner. The switch is dated in the past, so no real wait is needed.
TEST_F(TrackerActorTest, anObservationWhoseDeadlineComesFirstWakesTheSleepingLoop)
{
    const auto waitFor = [](auto done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    };
    tracker.start();
    tracker.becameActive(at(-10));
    tracker.observe(editor, at(-10));
    ASSERT_TRUE(waitFor([this] { return tracker.openSpanId().has_value(); }));
    const std::int64_t first = *tracker.openSpanId();
    // The loop now sleeps until the heartbeat at 20 s.
    tracker.observe(browser, at(-5));
    EXPECT_TRUE(waitFor([&] { return tracker.openSpanId() != first; }));
    tracker.quit();
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor -10--5 switch", "com.google.Chrome -5-0 quit"));
}

TEST_F(TrackerActorTest, keepsTickingWhileInactiveUntilAFailedCloseIsWritten)
{
    recordEditorFrom(0);
    refuseWrites(*db, "focus_spans", "UPDATE", "NEW.ended_at IS NOT NULL");
    clock.set(at(10));
    tracker.becameInactive(at(10), InactiveReason::idle);
    EXPECT_DOUBLE_EQ(tracker.tick().count(), 0.5);

    allowWrites(*db, "focus_spans", "UPDATE");
    EXPECT_EQ(tracker.tick(), TrackerActor::inactiveWait);
    EXPECT_THAT(spans(), ElementsAre("org.gnome.TextEditor 0-10 idle"));
}
