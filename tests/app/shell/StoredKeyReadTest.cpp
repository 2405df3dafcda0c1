#include "app/shell/StoredKeyRead.h"

#include "core/settings/SettingsStore.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::Ne;

namespace {

class StoredKeyReadTest : public Sandbox {
protected:
    std::unique_ptr<StoredKeyRead> startRead()
    {
        return std::make_unique<StoredKeyRead>(credentials, sandbox(), loop, [this](const std::optional<std::string>& key) {
            answers.push_back(key);
        });
    }

    void storeKey() { credentials.store(SettingsStore::credentialService, sandbox().string(), "sk-stored"); }

    // Declared first, so it is destroyed last, after the reads have let go of it.
    FakeCredentialStore credentials;
    TestClock clock{instantFromEpochSeconds(1'780'000'000)};
    ManualMainLoop loop{clock};
    std::vector<std::optional<std::string>> answers;
};

TEST_F(StoredKeyReadTest, bringsTheKeyReadOnAnotherThreadToTheMainLoop)
{
    storeKey();
    const auto read = startRead();
    ASSERT_TRUE(waitUntil([&] { return loop.pendingCount() == 1; }));
    EXPECT_TRUE(answers.empty());

    loop.runPending();
    EXPECT_THAT(answers, ElementsAre(std::optional<std::string>("sk-stored")));
    EXPECT_THAT(credentials.readThreads(), ElementsAre(Ne(std::this_thread::get_id())));
}

TEST_F(StoredKeyReadTest, bringsNoKeyWhenTheCredentialStoreCannotBeReached)
{
    storeKey();
    credentials.setReachable(false);
    const auto read = startRead();
    ASSERT_TRUE(waitUntil([&] { return loop.pendingCount() == 1; }));
    loop.runPending();
    EXPECT_THAT(answers, ElementsAre(std::nullopt));
}

TEST_F(StoredKeyReadTest, endsAtOnceWhileTheCredentialStoreHoldsTheReadAndDropsItsLateAnswer)
{
    storeKey();
    credentials.holdReads(); // for ten seconds unless released
    auto read = startRead();
    ASSERT_TRUE(waitUntil([&] { return credentials.readsRunning() == 1; }));

    const auto ending = std::chrono::steady_clock::now();
    read.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - ending, std::chrono::seconds(2));

    credentials.releaseReads();
    ASSERT_TRUE(waitUntil([&] { return credentials.readsRunning() == 0; }));
    // The thread decides right after its read returns; give it a few turns to (wrongly) post.
    EXPECT_FALSE(waitUntil([&] { return loop.pendingCount() > 0; }, Seconds(0.02)));
    loop.runPending();
    EXPECT_TRUE(answers.empty());
}

TEST_F(StoredKeyReadTest, dropsAnAnswerPostedBeforeTheReadEnded)
{
    storeKey();
    auto read = startRead();
    ASSERT_TRUE(waitUntil([&] { return loop.pendingCount() == 1; }));
    read.reset();
    loop.runPending();
    EXPECT_TRUE(answers.empty());
}

} // namespace
