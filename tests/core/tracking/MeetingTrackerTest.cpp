#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingTracker.h"
#include "core/tracking/MicUsageMonitor.h"
#include "core/tracking/TeamsWindowTitles.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/FakeApplicationWindowTitles.h"
#include "tests/support/FakeAudioInputProcesses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Texts = std::vector<std::string>;

namespace {

const Instant t0 = instantFromEpochSeconds(1'709'625'600); // 2024-03-05 09:00:00 at UTC+1
const TimeZone calendar = TimeZone::fixed(3600);
const std::string teams = "com.microsoft.teams2";

Instant at(double seconds)
{
    return t0 + Seconds(seconds);
}

// Seconds after 09:00:00.
std::string secondsOf(Instant instant)
{
    std::ostringstream text;
    text << epochSeconds(instant) - epochSeconds(t0);
    return text.str();
}

// The tracker as the application runs it: the microphone monitor samples Teams' use of the
// microphone once a second on the main loop, and the titles come from the Teams windows.
class MeetingTrackerTest : public ::testing::Test {
protected:
    MeetingTrackerTest()
    {
        tracker.setHandlers({
            [this](const Meeting& meeting) {
                reports.push_back("started " + std::to_string(meeting.id) + " " + secondsOf(meeting.startedAt)
                                  + " seen " + secondsOf(meeting.lastSeenAt) + " " + meeting.title);
            },
            [this](std::int64_t id, Instant end) {
                reports.push_back("ended " + std::to_string(id) + " " + secondsOf(end));
            },
            [this](std::int64_t id, Instant startedAt, const std::string& title) {
                reports.push_back("titled " + std::to_string(id) + " " + title);
                EXPECT_EQ(epochMillis(startedAt), epochMillis(store.get(id)->startedAt)) << "the meeting titled";
            },
            {},
        });
        monitor.start([this](bool micOn) { tracker.sample(micOn); });
    }

    // Teams records from the microphone, or stops; the next samples see it.
    void micOn(bool on) { audio.set({{teams, on}}); }
    void teamsWindows(Texts titles) { windows.set(teams, std::move(titles)); }
    // Runs the main loop, one sample a second, up to `seconds` after 09:00:00.
    void runUntil(double seconds) { loop.advance(epochSeconds(at(seconds)) - epochSeconds(clock.now())); }

    // The rows of `meetings`: "id start-end title", or "id start- seen last title" while open.
    Texts meetings()
    {
        Texts texts;
        for (const Meeting& meeting : store.overlapping({at(-86400), at(86400)}, clock.now())) {
            std::string text = std::to_string(meeting.id) + " " + secondsOf(meeting.startedAt) + "-";
            text += meeting.endedAt ? secondsOf(*meeting.endedAt) : " seen " + secondsOf(meeting.lastSeenAt);
            texts.push_back(text + " " + meeting.title);
        }
        return texts;
    }

    std::size_t titleReads() const { return windows.reads().size(); }

    LogCapture log;
    TestClock clock{at(-1)}; // the first sample comes at 09:00:00
    ManualMainLoop loop{clock};
    FakeAudioInputProcesses audio;
    FakeApplicationWindowTitles windows;
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    MeetingStore store{db};
    MeetingTracker tracker{store, clock, calendar, [this] { return TeamsWindowTitles::current(windows); }};
    MicUsageMonitor monitor{teamsBundleIds(), audio, loop};
    Texts reports;
};

} // namespace

TEST_F(MeetingTrackerTest, startsAfterTenSecondsOfMicrophoneUseDatedFromItsFirstSampleAndNamedAtOnce)
{
    teamsWindows({"Chat | Alice Smith", "Meeting join | Budget review"});
    micOn(true);
    runUntil(9);
    EXPECT_THAT(meetings(), IsEmpty());
    EXPECT_EQ(titleReads(), 0u);

    runUntil(10);
    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 10 Teams meeting 09:00"));
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "titled 1 Budget review"));
    EXPECT_EQ(tracker.currentMeetingId(), 1);
    EXPECT_EQ(store.get(1)->tzOffset, 3600);
    EXPECT_EQ(titleReads(), 1u);
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(MeetingTrackerTest, writesAHeartbeatEveryThirtySecondsAndReadsTitlesEveryFiveWhileTheMeetingRuns)
{
    micOn(true);
    runUntil(10);
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00"));
    runUntil(16);
    teamsWindows({"Calendar", "Roadmap"});
    runUntil(19);
    EXPECT_EQ(titleReads(), 2u); // at 10 and 15, both without a meeting title
    runUntil(20);
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "titled 1 Roadmap"));

    runUntil(39);
    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 10 Teams meeting 09:00"));
    runUntil(40);
    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 40 Teams meeting 09:00"));
    runUntil(69);
    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 40 Teams meeting 09:00"));
    runUntil(70);
    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 70 Teams meeting 09:00"));
    EXPECT_EQ(titleReads(), 13u); // 10, 15, …, 70

    micOn(false);
    runUntil(86);
    EXPECT_THAT(meetings(), ElementsAre("1 0-71 Teams meeting 09:00"));
    const auto readsAtTheEnd = titleReads();
    runUntil(300);
    EXPECT_EQ(titleReads(), readsAtTheEnd);
    EXPECT_THAT(meetings(), ElementsAre("1 0-71 Teams meeting 09:00"));
    EXPECT_EQ(tracker.currentMeetingId(), std::nullopt);
}

TEST_F(MeetingTrackerTest, aShortSilenceKeepsTheMeetingAndALongOneEndsItWhereItBegan)
{
    micOn(true);
    runUntil(1799);
    micOn(false);
    runUntil(1807);
    micOn(true);
    runUntil(1899);
    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 1870 Teams meeting 09:00"));

    micOn(false);
    runUntil(1914);
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00"));
    runUntil(1915);
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "ended 1 1900"));
    EXPECT_THAT(meetings(), ElementsAre("1 0-1900 Teams meeting 09:00"));
}

TEST_F(MeetingTrackerTest, anEndWriterWritesTheEndInsteadOfTheTracker)
{
    std::vector<std::pair<std::int64_t, Instant>> ends;
    tracker.setHandlers({{}, [this](std::int64_t id, Instant end) { reports.push_back("ended " + std::to_string(id) + " " + secondsOf(end)); },
                         {}, [&ends](std::int64_t id, Instant startedAt, Instant end) {
                             ends.emplace_back(id, end);
                             EXPECT_EQ(epochMillis(startedAt), epochMillis(at(0))) << "the meeting ended";
                         }});
    micOn(true);
    runUntil(60);
    micOn(false);
    runUntil(80);
    // The microphone fell silent at the sample of 61 s; the row stays as the heartbeat left it.
    EXPECT_THAT(ends, ElementsAre(std::pair<std::int64_t, Instant>(1, at(61))));
    EXPECT_THAT(reports, ElementsAre("ended 1 61"));
    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 70 Teams meeting 09:00"));
}

TEST_F(MeetingTrackerTest, anotherMeetingTitleShownInTwoReadsSplitsTheCallWhereItWasFirstSeen)
{
    teamsWindows({"Meeting join | Planning"});
    micOn(true);
    runUntil(3601);
    teamsWindows({"Chat | Alice Smith", "Roadmap"});
    runUntil(3609);
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "titled 1 Planning"));

    runUntil(3610);
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "titled 1 Planning", "ended 1 3605",
                                     "started 2 3605 seen 3610 Teams meeting 10:00", "titled 2 Roadmap"));
    EXPECT_THAT(meetings(),
                ElementsAre("1 0-3605 Teams meeting 09:00", "2 3605- seen 3610 Teams meeting 10:00"));
    EXPECT_EQ(tracker.currentMeetingId(), 2);
}

TEST_F(MeetingTrackerTest, aSplitAfterTheMicrophoneWentSilentEndsAtTheSilenceAndStartsWhereItEnded)
{
    teamsWindows({"Meeting join | Planning"});
    micOn(true);
    runUntil(3596); // Planning last seen at 3595
    micOn(false);
    teamsWindows({"Roadmap"});
    runUntil(3601);
    micOn(true);
    runUntil(3605); // Roadmap read at 3600 and 3605

    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "titled 1 Planning", "ended 1 3597",
                                     "started 2 3602 seen 3605 Teams meeting 10:00", "titled 2 Roadmap"));
    EXPECT_THAT(meetings(),
                ElementsAre("1 0-3597 Teams meeting 09:00", "2 3602- seen 3605 Teams meeting 10:00"));
}

TEST_F(MeetingTrackerTest, aTitleSeenInOneReadOnlyChangesNothing)
{
    teamsWindows({"Meeting join | Planning"});
    micOn(true);
    runUntil(3601);
    for (double read = 3605; read <= 3625; read += 10) {
        teamsWindows({"Roadmap"});
        runUntil(read);
        teamsWindows({"Planning | Microsoft Teams", "Planning"});
        runUntil(read + 5);
    }
    runUntil(3700);
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "titled 1 Planning"));
    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 3700 Teams meeting 09:00"));
}

TEST_F(MeetingTrackerTest, anotherTitleWhileTheMicrophoneIsOffSplitsNothingAndTheCallSimplyEnds)
{
    teamsWindows({"Meeting join | Planning"});
    micOn(true);
    runUntil(3596);
    micOn(false);
    teamsWindows({"Roadmap"});
    runUntil(3611); // Roadmap read at 3600, 3605 and 3610
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "titled 1 Planning"));

    runUntil(3612);
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "titled 1 Planning", "ended 1 3597"));
    EXPECT_THAT(meetings(), ElementsAre("1 0-3597 Teams meeting 09:00"));
}

TEST_F(MeetingTrackerTest, aPauseEndsTheMeetingNowAndACallStillRunningAfterItIsANewMeeting)
{
    micOn(true);
    runUntil(100);
    tracker.setPaused(true);
    EXPECT_TRUE(tracker.isPaused());
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "ended 1 100"));
    runUntil(200);
    tracker.setPaused(true);
    EXPECT_THAT(meetings(), ElementsAre("1 0-100 Teams meeting 09:00"));

    tracker.setPaused(false);
    runUntil(210);
    EXPECT_THAT(meetings(), ElementsAre("1 0-100 Teams meeting 09:00"));
    runUntil(211);
    EXPECT_THAT(meetings(),
                ElementsAre("1 0-100 Teams meeting 09:00", "2 201- seen 211 Teams meeting 09:03"));
}

TEST_F(MeetingTrackerTest, aPauseDuringAShortSilenceEndsTheMeetingWhereTheSilenceBegan)
{
    micOn(true);
    runUntil(99);
    micOn(false);
    runUntil(104);
    tracker.setPaused(true);
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "ended 1 100"));
    EXPECT_THAT(meetings(), ElementsAre("1 0-100 Teams meeting 09:00"));
}

TEST_F(MeetingTrackerTest, quitEndsARunningMeetingNowAndWritesNothingForACallNotYetStarted)
{
    micOn(true);
    runUntil(5);
    tracker.quit();
    EXPECT_THAT(meetings(), IsEmpty());
    EXPECT_THAT(reports, IsEmpty());

    runUntil(30); // detection starts afresh at 6
    tracker.quit();
    EXPECT_THAT(reports, ElementsAre("started 1 6 seen 16 Teams meeting 09:00", "ended 1 30"));
    EXPECT_THAT(meetings(), ElementsAre("1 6-30 Teams meeting 09:00"));
}

TEST_F(MeetingTrackerTest, theNextStartEndsMeetingsACrashLeftOpenAtTheirLastHeartbeat)
{
    const auto earlier = store.insert(at(-7200), "Teams meeting 07:00", calendar);
    store.heartbeat(earlier, at(-5400));
    micOn(true);
    runUntil(55); // the process dies here, its last heartbeat at 40

    MeetingTracker next(store, clock, calendar, [] { return Texts{}; });
    next.recoverFromCrash();
    EXPECT_THAT(meetings(), ElementsAre("1 -7200--5400 Teams meeting 07:00", "2 0-40 Teams meeting 09:00"));
    next.recoverFromCrash();
    EXPECT_THAT(meetings(), ElementsAre("1 -7200--5400 Teams meeting 07:00", "2 0-40 Teams meeting 09:00"));
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(MeetingTrackerTest, aRefusedInsertIsLoggedAndItsCallIsNeitherReportedNorEnded)
{
    refuseWrites(*db, "meetings", "INSERT");
    teamsWindows({"Meeting join | Planning"});
    micOn(true);
    runUntil(30);
    micOn(false);
    runUntil(60);

    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: recording meeting failed: " + refusedWrite));
    EXPECT_THAT(reports, IsEmpty());
    EXPECT_THAT(meetings(), IsEmpty());
    EXPECT_EQ(titleReads(), 0u);
    EXPECT_EQ(tracker.currentMeetingId(), std::nullopt);
}

TEST_F(MeetingTrackerTest, aRefusedInsertIsTriedAgainAtEverySampleAndTheMeetingStartsWhereItsCallBegan)
{
    refuseWrites(*db, "meetings", "INSERT");
    teamsWindows({"Meeting join | Planning"});
    micOn(true);
    runUntil(20);
    EXPECT_THAT(meetings(), IsEmpty());
    allowWrites(*db, "meetings", "INSERT");
    runUntil(21);

    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 21 Teams meeting 09:00"));
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 21 Teams meeting 09:00", "titled 1 Planning"));
    EXPECT_EQ(tracker.currentMeetingId(), 1);
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: recording meeting failed: " + refusedWrite));
}

TEST_F(MeetingTrackerTest, aRefusedHeartbeatLeavesTheMeetingCurrentAndIsTriedAgainThirtySecondsLater)
{
    refuseWrites(*db, "meetings", "UPDATE", "NEW.ended_at IS NULL");
    teamsWindows({"Meeting join | Planning"});
    micOn(true);
    runUntil(10);
    // Inserted, but its first heartbeat failed: current and named, not reported as started.
    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 0 Teams meeting 09:00"));
    EXPECT_THAT(reports, ElementsAre("titled 1 Planning"));
    EXPECT_EQ(tracker.currentMeetingId(), 1);

    runUntil(69);
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: recording meeting failed: " + refusedWrite,
                                         "Quillmere: meeting heartbeat failed: " + refusedWrite));
    allowWrites(*db, "meetings", "UPDATE");
    runUntil(70);
    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 70 Teams meeting 09:00"));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(MeetingTrackerTest, aRefusedEndIsLoggedAndReportedAndTheRowIsClosedAtTheNextStart)
{
    refuseWrites(*db, "meetings", "UPDATE", "NEW.ended_at IS NOT NULL");
    micOn(true);
    runUntil(20);
    micOn(false);
    runUntil(36);
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: ending meeting failed: " + refusedWrite));
    EXPECT_THAT(reports, ElementsAre("started 1 0 seen 10 Teams meeting 09:00", "ended 1 21"));
    EXPECT_EQ(tracker.currentMeetingId(), std::nullopt);
    runUntil(100);
    EXPECT_THAT(meetings(), ElementsAre("1 0- seen 10 Teams meeting 09:00"));

    tracker.recoverFromCrash();
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: ending meeting failed: " + refusedWrite,
                                         "Quillmere: meeting crash recovery failed: " + refusedWrite));
    allowWrites(*db, "meetings", "UPDATE");
    tracker.recoverFromCrash();
    EXPECT_THAT(meetings(), ElementsAre("1 0-10 Teams meeting 09:00"));
}

TEST(MeetingTrackerDefaultTitle, isTheHourAndMinuteOfTheStartInTheCalendar)
{
    struct Case {
        double epochSeconds;
        int offset;
        std::string expected;
    };
    const std::vector<Case> cases{
        {1'709'596'800 + 7 * 60 + 59.9, 0, "Teams meeting 00:07"}, // 2024-03-05 00:07:59.9 UTC
        {1'709'596'800 - 1, 0, "Teams meeting 23:59"},
        {1'709'596'800 + 9 * 3600 + 5 * 60, 3600, "Teams meeting 10:05"},
        {1'709'596'800 + 30 * 60, -3600, "Teams meeting 23:30"}, // the previous local day
        {-30, 0, "Teams meeting 23:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeetingTracker::defaultTitle(instantFromEpochSeconds(c.epochSeconds), TimeZone::fixed(c.offset)),
                  c.expected)
            << c.epochSeconds;
}
