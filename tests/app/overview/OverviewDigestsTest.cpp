#include "tests/app/overview/OverviewModelFixture.h"

#include "core/digests/MeetingDigestService.h"
#include "core/digests/MeetingDigestStore.h"
#include "tests/support/FakeModelClient.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmere::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Kind = MeetingDigestState::Kind;

// The fixture day's two meetings: the design review (id 1, 10:00-10:30) and the standup (id 2,
// 16:00-16:30), with the clock at 18:00.
class OverviewDigestsTest : public OverviewModelFixture {
protected:
    void SetUp() override
    {
        OverviewModelFixture::SetUp();
        service = std::make_unique<MeetingDigestService>(
            host->db, llm, clock, calendar(), [] { return MeetingDigestService::Job{}; },
            [](std::int64_t, const std::optional<DigestActivity>&) {}, std::nullopt);
        host->meetingDigests = service.get();
        makeModel();
    }

    void TearDown() override
    {
        model.reset();
        service.reset();
        OverviewModelFixture::TearDown();
    }

    void storeDigest(std::int64_t meetingId, const std::string& fingerprint)
    {
        MeetingDigest digest;
        digest.meetingId = meetingId;
        digest.createdAt = at(11, 0);
        digest.model = "test-model";
        digest.prompt = "Digest.";
        digest.response = "Agreed to ship the cache.";
        digest.fingerprint = fingerprint;
        MeetingDigestStore(host->db).insert(digest);
    }

    std::shared_ptr<FakeModelClient> llm = std::make_shared<FakeModelClient>();
    std::unique_ptr<MeetingDigestService> service;
};

TEST_F(OverviewDigestsTest, givesEachMeetingItsNewestDigestAndState)
{
    const auto input = service->inspect(1, PrivateRules::none, Seconds(300));
    ASSERT_TRUE(input);
    storeDigest(1, "an older input");
    storeDigest(1, input->input.fingerprint());
    model->select(fixtureDay());
    ASSERT_EQ(model->digests().size(), 1u);
    EXPECT_EQ(model->digests().at(1).fingerprint, input->input.fingerprint());
    EXPECT_EQ(model->digestStates().at(1).kind, Kind::ready);
    EXPECT_EQ(model->digestStates().at(2).kind, Kind::none);
    EXPECT_EQ(model->meetingDigestVersions(1).size(), 2u);
}

TEST_F(OverviewDigestsTest, aMeetingWithOpenNotesWaitsAndAnActivityShowsAsItself)
{
    host->openMeetingNotesIds = {2};
    host->activities = {{1, DigestActivity::queued()}};
    model->select(fixtureDay());
    EXPECT_EQ(model->digestStates().at(1).kind, Kind::queued);
    EXPECT_EQ(model->digestStates().at(2).kind, Kind::waiting);

    // Closing the window shows only at the next load.
    host->openMeetingNotesIds.clear();
    EXPECT_EQ(model->digestStates().at(2).kind, Kind::waiting);
    model->load();
    EXPECT_EQ(model->digestStates().at(2).kind, Kind::none);
}

TEST_F(OverviewDigestsTest, aMeetingThatCannotBeReadGetsNeitherDigestNorStateAndIsLogged)
{
    LogCapture log;
    model->select(fixtureDay());
    ASSERT_EQ(model->digestStates().size(), 2u);
    hideTable("meeting_digests");
    model->load();
    EXPECT_TRUE(model->digestStates().empty());
    EXPECT_FALSE(model->loadError());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_THAT(log.lines().front(), HasSubstr("Quillmere: reading meeting digest failed: "));
    EXPECT_THAT(log.lines().front(), HasSubstr("meeting_digests"));
}

TEST_F(OverviewDigestsTest, queuesADigestOnTheNextTurnOfTheMainLoop)
{
    llm->hold();
    model->generateDigest(1);
    EXPECT_FALSE(service->activity(1));
    loop.runPending();
    EXPECT_TRUE(service->activity(1));
    llm->release();

    host->meetingDigests = nullptr;
    model->generateDigest(2);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

} // namespace
} // namespace quillmere::test
