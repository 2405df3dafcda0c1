#include "app/shell/AppModel.h"

#include "core/digests/MeetingDigestStore.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DigestRecords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Meetings come from Teams' use of the microphone as the fake sound system reports it. No
// screenshots are taken (no display), so every call of the fake model client is a digest's.
class AppModelMeetingTest : public AppModelFixture {
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        writeSettingsFile();
        platform->systemAccess.display = false;
    }

    // Moves the test's time on a second at a time until the condition holds.
    bool advanceUntil(const std::function<bool()>& done)
    {
        return settleUntil([&] {
            platform->loop.advance(1.0);
            return done();
        });
    }

    void teamsMicrophone(bool on)
    {
        if (on)
            platform->desktop.audio.set({{"com.microsoft.teams2", true}});
        else
            platform->desktop.audio.set({});
    }

    long long digestsOf(std::int64_t meetingId)
    {
        return queryInt(*model->database(),
                        "SELECT count(*) FROM meeting_digests WHERE meeting_id = " + std::to_string(meetingId));
    }

    Instant now() { return platform->testClock.now(); }
};

TEST_F(AppModelMeetingTest, queuesTheDigestOfAnEndedMeetingWhenItsGracePeriodIsOver)
{
    AppModel& app = start();
    teamsMicrophone(true);
    ASSERT_TRUE(advanceUntil([&] { return app.currentMeetingId().has_value(); }));
    const std::int64_t meeting = *app.currentMeetingId();
    teamsMicrophone(false);
    ASSERT_TRUE(advanceUntil([&] { return !app.currentMeetingId().has_value(); }));
    EXPECT_THAT(app.meetingsInGracePeriod(), ElementsAre(meeting));

    // The meeting ended when the microphone fell silent, some seconds before the tracker noticed.
    platform->loop.advance(AppModel::meetingGracePeriod.count() - 30);
    EXPECT_EQ(platform->model->callCount(), 0u);
    EXPECT_EQ(digestsOf(meeting), 0);

    platform->model->hold();
    platform->loop.advance(30);
    EXPECT_THAT(app.meetingsInGracePeriod(), IsEmpty());
    ASSERT_TRUE(platform->model->waitUntilHeld());
    // The digest service's states reach the model while the digest is written.
    EXPECT_TRUE(settleUntil([&] {
        return app.digestActivities().contains(meeting)
            && app.digestActivities().at(meeting).kind == DigestActivity::Kind::generating;
    }));
    platform->model->release();
    ASSERT_TRUE(settleUntil([&] { return digestsOf(meeting) == 1 && app.digestActivities().empty(); }));
    EXPECT_EQ(platform->model->callCount(), 1u);
}

TEST_F(AppModelMeetingTest, resumesTheFollowUpOfTodaysMeetingsAtStart)
{
    {
        auto db = AppDatabase::open(data);
        insertMeeting(*db, 1, now() - Seconds(3000), now() - Seconds(240), "Ended four minutes ago");
        insertMeeting(*db, 2, now() - Seconds(5000), now() - Seconds(1800), "Ended half an hour ago");
        insertMeeting(*db, 3, now() - Seconds(7000), now() - Seconds(2400), "Digested before");
        MeetingDigestStore(db).insert(MeetingDigest{.meetingId = 3,
                                                    .createdAt = now() - Seconds(2000),
                                                    .model = "local",
                                                    .response = "An older digest.",
                                                    .fingerprint = "of other content"});
    }
    AppModel& app = start();
    // The meetings are read in the background: their follow-ups wait for the main loop's next turn.
    EXPECT_THAT(app.meetingsInGracePeriod(), IsEmpty());
    EXPECT_EQ(platform->model->callCount(), 0u);
    ASSERT_TRUE(settleUntil([&] { return !app.meetingsInGracePeriod().empty(); }));
    EXPECT_THAT(app.meetingsInGracePeriod(), ElementsAre(1));
    ASSERT_TRUE(settleUntil([&] { return digestsOf(2) == 1; }));
    EXPECT_EQ(digestsOf(1), 0);

    platform->loop.advance(AppModel::meetingGracePeriod.count() - 240);
    ASSERT_TRUE(settleUntil([&] { return digestsOf(1) == 1; }));
    // A stale digest is not renewed at start.
    EXPECT_EQ(digestsOf(3), 1);
    EXPECT_EQ(platform->model->callCount(), 2u);
}

TEST_F(AppModelMeetingTest, todaysMeetingsReadAtStartAreDroppedWhenTheModelIsGoneBeforeTheyArrive)
{
    {
        auto db = AppDatabase::open(data);
        insertMeeting(*db, 1, now() - Seconds(3000), now() - Seconds(60), "Just ended");
        insertMeeting(*db, 2, now() - Seconds(5000), now() - Seconds(1800), "Ended half an hour ago");
    }
    start();
    model.reset();
    platform->loop.runPending();
    platform->loop.advance(AppModel::meetingGracePeriod.count());
    EXPECT_EQ(platform->loop.activeTimerCount(), 0u);
    EXPECT_EQ(platform->model->callCount(), 0u);
}

TEST_F(AppModelMeetingTest, aGracePeriodEndingAfterTheModelIsGoneDoesNothing)
{
    {
        auto db = AppDatabase::open(data);
        insertMeeting(*db, 1, now() - Seconds(3000), now() - Seconds(60), "Just ended");
    }
    AppModel& app = start();
    ASSERT_TRUE(settleUntil([&] { return !app.meetingsInGracePeriod().empty(); }));
    ASSERT_THAT(app.meetingsInGracePeriod(), ElementsAre(1));
    model.reset();
    platform->loop.advance(AppModel::meetingGracePeriod.count());
    EXPECT_EQ(platform->loop.activeTimerCount(), 0u);
    EXPECT_EQ(platform->model->callCount(), 0u);
}

// A start without a call says nothing of the microphone; a call logs its start and its end once each.
TEST_F(AppModelMeetingTest, logsOnlyTheChangesOfTheTeamsMicrophone)
{
    start();
    const auto microphoneLines = [&] {
        std::vector<std::string> lines;
        for (const std::string& line : log.lines()) {
            if (line.starts_with("Quillmere: Teams microphone"))
                lines.push_back(line);
        }
        return lines;
    };
    const auto sampledTwiceMore = [&] {
        const std::size_t target = platform->desktop.audio.reads() + 2;
        return advanceUntil([&] { return platform->desktop.audio.reads() >= target; });
    };
    ASSERT_TRUE(sampledTwiceMore());
    EXPECT_THAT(microphoneLines(), IsEmpty());

    teamsMicrophone(true);
    ASSERT_TRUE(sampledTwiceMore());
    teamsMicrophone(false);
    ASSERT_TRUE(sampledTwiceMore());
    EXPECT_THAT(microphoneLines(), ElementsAre("Quillmere: Teams microphone on", "Quillmere: Teams microphone off"));
}

} // namespace
