#include "app/shell/AppModel.h"

#include "core/capture/ScreenshotStore.h"
#include "core/digests/MeetingDigestService.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DigestRecords.h"
#include "tests/support/ScreenshotRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Each;
using ::testing::Ne;
using namespace std::chrono_literals;

namespace {

// An installation whose model server key waits in the credential store, which answers only when the
// test lets it.
class AppModelStoredKeyTest : public AppModelFixture {
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        writeSettingsFile();
        platform->systemAccess.display = false;
        platform->secrets.putEntry(SettingsStore::credentialService, data.string(), "sk-stored");
        platform->secrets.holdCalls();
    }

    void TearDown() override
    {
        platform->secrets.releaseCalls();
        AppModelFixture::TearDown();
    }

    // Lets the main loop turn for a while.
    void turnTheLoop()
    {
        for (int turn = 0; turn < 100; ++turn) {
            platform->loop.runPending();
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(2ms);
        }
    }

    // A meeting whose digest is due at the start.
    void addMeetingEndedHalfAnHourAgo()
    {
        auto db = AppDatabase::open(data);
        const Instant now = platform->testClock.now();
        insertMeeting(*db, 1, now - Seconds(5000), now - Seconds(1800), "Ended half an hour ago");
    }

    // Starts the model: no model call goes out while the credential store holds the read, and the
    // one that goes out once it answers carries the stored key.
    void expectTheModelCallToWaitForTheKey()
    {
        start();
        turnTheLoop();
        EXPECT_EQ(platform->model->callCount(), 0u);

        platform->secrets.releaseCalls();
        ASSERT_TRUE(settleUntil([&] { return platform->model->callCount() == 1; }));
        EXPECT_EQ(platform->model->configs().front().apiKey, "sk-stored");
    }
};

TEST_F(AppModelStoredKeyTest, theFirstWindowDoesNotWaitForTheCredentialStore)
{
    const auto started = std::chrono::steady_clock::now();
    AppModel& app = start();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(app.startupError(), std::nullopt);
    EXPECT_EQ(app.settingsStore()->settings().llmAPIKey, "");

    platform->secrets.releaseCalls();
    ASSERT_TRUE(settleUntil([&] { return app.settingsStore()->settings().llmAPIKey == "sk-stored"; }));
    EXPECT_FALSE(app.settingsStore()->apiKeyInMemoryOnly());
    const auto calls = platform->secrets.callThreads();
    ASSERT_FALSE(calls.empty());
    EXPECT_THAT(calls, Each(Ne(std::this_thread::get_id())));
}

TEST_F(AppModelStoredKeyTest, aDigestAskedForBeforeTheKeyArrivesIsSentWithIt)
{
    addMeetingEndedHalfAnHourAgo();
    // The digest waits for the key on its own thread.
    expectTheModelCallToWaitForTheKey();
}

TEST_F(AppModelStoredKeyTest, aScreenshotDueBeforeTheKeyArrivesIsAnalysedWithIt)
{
    writeSettingsFile(R"({"llmBaseURL": "http://127.0.0.1:9/v1"})");
    {
        auto db = AppDatabase::open(data);
        ScreenshotStore(db).insert(smallShot(platform->testClock.now() - Seconds(60), std::nullopt));
    }
    std::filesystem::create_directories(data / "shots");
    std::ofstream(data / "shots" / "a.jpg") << "picture";
    platform->model->script(FakeModelClient::reply("Docs"));
    // The analysis worker's passes do not wait for the key: they ask again until it is there.
    expectTheModelCallToWaitForTheKey();
}

TEST_F(AppModelStoredKeyTest, endsWithoutWaitingForTheKeyWhileItsJobsWaitForIt)
{
    addMeetingEndedHalfAnHourAgo();
    start();
    ASSERT_TRUE(settleUntil([&] { return platform->secrets.callsRunning() == 1; }));
    // The analysis worker starts in the loop's turn that starts the presence monitor; its passes and
    // the meeting's digest ask for the key.
    ASSERT_TRUE(settleUntil([&] { return platform->desktop.sessionEvents.isStarted(); }));
    turnTheLoop();
    // The store holds the read for ten seconds; a model that waited for it would wait that long.
    const auto ending = std::chrono::steady_clock::now();
    model.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - ending, 5s);
}

TEST_F(AppModelStoredKeyTest, aQuitEndsTheWaitOfAJobThatSendsTheKey)
{
    addMeetingEndedHalfAnHourAgo();
    AppModel& app = start();
    // The digest of the meeting is due at start; it waits for the key.
    ASSERT_TRUE(settleUntil([&] { return app.digestService() && app.digestService()->isWorking(); }));
    turnTheLoop();
    ASSERT_TRUE(app.digestService()->isWorking());

    app.requestQuit();
    // The digest goes on without the key, and its model call ends at once: the quit stopped them all.
    EXPECT_TRUE(settleUntil([&] { return !app.digestService()->isWorking(); }));
    EXPECT_EQ(platform->model->callCount(), 0u);
}

TEST_F(AppModelStoredKeyTest, aKeyTypedBeforeTheStoredOneArrivesStaysAndIsWrittenBehindTheRead)
{
    AppModel& app = start();
    const auto entry = [&] { return platform->secrets.entry(SettingsStore::credentialService, data.string()); };
    app.settingsStore()->update([](Settings& settings) { settings.llmAPIKey = "sk-typed"; });
    // The change did not wait for the credential store, which still holds the read.
    EXPECT_EQ(entry(), "sk-stored");
    EXPECT_EQ(app.settingsStore()->settings().llmAPIKey, "sk-typed");

    platform->secrets.releaseCalls();
    ASSERT_TRUE(settleUntil([&] { return entry() == "sk-typed"; }));
    turnTheLoop();
    EXPECT_EQ(app.settingsStore()->settings().llmAPIKey, "sk-typed");
}

// A credential store that answers late: the key comes after the start's timers have fired, as a
// person opens the Notes pane. The views show the records, the day's start, the idle threshold and the
// private rules; none of them changed, so none is read again.
TEST_F(AppModelStoredKeyTest, theKeyArrivingAfterTheStartsTimersLeavesTheViewsAlone)
{
    AppModel& app = start();
    turnTheLoop();
    const auto before = app.dataVersion();
    for (int second = 0; second < 12; ++second) {
        platform->loop.advance(1.0);
        turnTheLoop();
    }
    ASSERT_TRUE(settleUntil([&] { return app.storageVersion() == 1; })); // the start's retention pass

    platform->secrets.releaseCalls();
    ASSERT_TRUE(settleUntil([&] { return app.settingsStore()->settings().llmAPIKey == "sk-stored"; }));
    app.openSettings("notes");
    turnTheLoop();
    EXPECT_EQ(app.dataVersion(), before);

    // A change the views show still reloads them.
    app.settingsStore()->update([](Settings& settings) { settings.dayStartMinutes = 300; });
    EXPECT_EQ(app.dataVersion(), before + 1);
}

} // namespace
