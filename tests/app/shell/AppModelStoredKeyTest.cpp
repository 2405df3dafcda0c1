#include "app/shell/AppModel.h"

#include "core/settings/SettingsStore.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DigestRecords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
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
        platform->secrets.store(SettingsStore::credentialService, data.string(), "sk-stored");
        platform->secrets.holdReads();
    }

    void TearDown() override
    {
        platform->secrets.releaseReads();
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
};

TEST_F(AppModelStoredKeyTest, theFirstWindowDoesNotWaitForTheCredentialStore)
{
    const auto started = std::chrono::steady_clock::now();
    AppModel& app = start();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(app.startupError(), std::nullopt);
    EXPECT_EQ(app.settingsStore()->settings().llmAPIKey, "");

    platform->secrets.releaseReads();
    ASSERT_TRUE(settleUntil([&] { return app.settingsStore()->settings().llmAPIKey == "sk-stored"; }));
    EXPECT_FALSE(app.settingsStore()->apiKeyInMemoryOnly());
    const auto reads = platform->secrets.readThreads();
    ASSERT_FALSE(reads.empty());
    EXPECT_THAT(reads, Each(Ne(std::this_thread::get_id())));
}

TEST_F(AppModelStoredKeyTest, aDigestAskedForBeforeTheKeyArrivesIsSentWithIt)
{
    {
        auto db = AppDatabase::open(data);
        const Instant now = platform->testClock.now();
        insertMeeting(*db, 1, now - Seconds(5000), now - Seconds(1800), "Ended half an hour ago");
    }
    start();
    // The digest of the meeting is due at start; it waits for the key.
    turnTheLoop();
    EXPECT_EQ(platform->model->callCount(), 0u);

    platform->secrets.releaseReads();
    ASSERT_TRUE(settleUntil([&] { return platform->model->callCount() == 1; }));
    EXPECT_EQ(platform->model->configs().front().apiKey, "sk-stored");
}

TEST_F(AppModelStoredKeyTest, endsWithoutWaitingForAKeyReadTheCredentialStoreHolds)
{
    start();
    ASSERT_TRUE(settleUntil([&] { return platform->secrets.readsRunning() == 1; }));
    // The store holds the read for ten seconds; a model that joined it would wait that long.
    const auto ending = std::chrono::steady_clock::now();
    model.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - ending, 5s);
}

TEST_F(AppModelStoredKeyTest, aKeyTypedBeforeTheStoredOneArrivesStays)
{
    AppModel& app = start();
    app.settingsStore()->update([](Settings& settings) { settings.llmAPIKey = "sk-typed"; });
    platform->secrets.releaseReads();
    turnTheLoop();
    EXPECT_EQ(app.settingsStore()->settings().llmAPIKey, "sk-typed");
    EXPECT_EQ(platform->secrets.read(SettingsStore::credentialService, data.string()), "sk-typed");
}

} // namespace
