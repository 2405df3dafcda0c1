// Calls seen through the session's sound server, recorded as meetings in a database file: the sound
// server's recording streams, the stream owners' identities and the tracker are the real ones; time
// runs on a test clock, each second sampling what the sound server reports at that moment.
#include "core/platform/AppIdentityResolver.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingTracker.h"
#include "core/tracking/MicUsageMonitor.h"
#include "core/tracking/TeamsWindowTitles.h"
#include "linux/pulse/PulseAudioInputProcesses.h"
#include "linux/pulse/StreamOwnerIdentity.h"
#include "tests/linux/pulse/FakeCall.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/FakeApplicationWindowTitles.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const Instant t0 = instantFromEpochSeconds(1'709'625'600); // 2024-03-05 09:00:00 at UTC+1
const std::string teams = "com.microsoft.teams2";

class MeetingRecordingTest : public Sandbox {
protected:
    // The database file lives in the sandbox, which exists from here on.
    void SetUp() override
    {
        Sandbox::SetUp();
        db = AppDatabase::open(sandbox());
        store.emplace(db);
        tracker.emplace(*store, clock, calendar, [this] { return TeamsWindowTitles::current(windows); });
        // As the application does: a found title replaces the default one.
        tracker->setHandlers({.started = {},
                              .ended = {},
                              .titled = [this](std::int64_t, Instant start, const std::string& title) {
                                  const auto id = *tracker->currentMeetingId();
                                  store->updateTitle(id, title, MeetingTracker::defaultTitle(start, calendar));
                              }});
        tracker->recoverFromCrash();
        windows.set(teams, {"Chat | Alice Smith", "Meeting join | Budget review"});
        monitor.start([this](bool micOn) { tracker->sample(micOn); });
    }

    bool lists(const AudioProcess& process)
    {
        const auto all = processes.processes();
        return std::find(all.begin(), all.end(), process) != all.end();
    }
    bool teamsRecords() { return MicUsageMonitor::isInputRunning(processes, teamsBundleIds()); }

    // Samples once a second for `seconds` of test time.
    void sampleFor(int seconds) { loop.advance(seconds); }

    // The rows as the database file holds them: start and end in seconds after 09:00:00, and the title.
    std::vector<Row> meetingRows()
    {
        const auto file = AppDatabase::open(sandbox());
        const std::string start = std::to_string(epochMillis(t0));
        return queryRows(*file, "SELECT (started_at - " + start + ") / 1000, (ended_at - " + start
                                    + ") / 1000, title FROM meetings ORDER BY id");
    }

    const TimeZone calendar = TimeZone::fixed(3600);
    TestClock clock{t0};
    ManualMainLoop loop{clock};
    StreamOwnerIdentity identity{AppIdentityResolver(DesktopEntries::load())};
    PulseAudioInputProcesses processes{[this](const AudioStreamOwner& owner) { return identity.bundleId(owner); }};
    MicUsageMonitor monitor{teamsBundleIds(), processes, loop};
    FakeApplicationWindowTitles windows;
    std::shared_ptr<AppDatabase> db;
    std::optional<MeetingStore> store;
    std::optional<MeetingTracker> tracker;
};

} // namespace

TEST_F(MeetingRecordingTest, aTeamsClientRecordingFromTheMicrophoneIsAMeetingFromItsFirstSampleToItsLast)
{
    FakeCall call(sandbox(), "teams-for-linux");
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(waitUntil([&] { return teamsRecords(); }));

    sampleFor(10); // the first sample comes at 1
    EXPECT_THAT(meetingRows(), IsEmpty());
    sampleFor(1);
    EXPECT_THAT(meetingRows(), ElementsAre(Row{"1", "NULL", "Budget review"}));
    sampleFor(50);

    call.stop();
    ASSERT_TRUE(waitUntil([&] { return !teamsRecords(); }));
    sampleFor(15);
    EXPECT_THAT(meetingRows(), ElementsAre(Row{"1", "NULL", "Budget review"}));
    sampleFor(1);
    EXPECT_THAT(meetingRows(), ElementsAre(Row{"1", "62", "Budget review"}));
    EXPECT_EQ(tracker->currentMeetingId(), std::nullopt);
}

TEST_F(MeetingRecordingTest, aPausedStreamIsNoMeetingUntilItRecords)
{
    FakeCall call(sandbox(), "teams", {"--corked"});
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(waitUntil([&] { return lists({teams, false}); }));
    sampleFor(30);
    EXPECT_THAT(meetingRows(), IsEmpty());

    call.toggleCork();
    ASSERT_TRUE(waitUntil([&] { return teamsRecords(); }));
    sampleFor(10);
    EXPECT_THAT(meetingRows(), IsEmpty());
    sampleFor(1);
    EXPECT_THAT(meetingRows(), ElementsAre(Row{"31", "NULL", "Budget review"}));
}

TEST_F(MeetingRecordingTest, aCallInABrowserRecordsUnderTheBrowserAndIsNoMeeting)
{
    FakeCall call(sandbox(), "chromium");
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(waitUntil([&] { return lists({"com.google.Chrome", true}); }));
    sampleFor(60);
    EXPECT_THAT(meetingRows(), IsEmpty());
}
