// The model server key of a settings store: kept in the credential store only, read and written on the
// main thread or, for the application, on a thread of its own that nobody waits for.
#include "core/settings/SettingsStore.h"

#include "core/base/ReadFile.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Ne;
using ::testing::Not;

namespace {

enum class KeyCalls { onTheMainThread, inTheBackground };

class SettingsStoreKeyTest : public Sandbox {
protected:
    std::filesystem::path file() const { return sandbox() / "settings.json"; }
    std::string fileText() const { return readFile(file()); }
    void writeFile(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    std::optional<std::string> storedKey() const { return credentials.entry(SettingsStore::credentialService, account()); }
    void storeKey(const std::string& key) { credentials.putEntry(SettingsStore::credentialService, account(), key); }
    std::string account() const { return sandbox().string(); }

    std::unique_ptr<SettingsStore> open(KeyCalls calls)
    {
        if (calls == KeyCalls::inTheBackground)
            return std::make_unique<SettingsStore>(sandbox(), credentials, loop);
        return std::make_unique<SettingsStore>(sandbox(), credentials);
    }
    // Lets the answers of the background calls in until `done` holds; it holds at once when there are none.
    bool settleUntil(const std::function<bool()>& done)
    {
        return waitUntil([&] {
            loop.runPending();
            return done();
        });
    }

    // Declared first, so it is destroyed last, after the calls have let go of it.
    FakeCredentialStore credentials;
    TestClock clock{instantFromEpochSeconds(1'780'000'000)};
    ManualMainLoop loop{clock};
};

class SettingsStoreKeyCallsTest : public SettingsStoreKeyTest, public ::testing::WithParamInterface<KeyCalls> {};

TEST_P(SettingsStoreKeyCallsTest, theKeyGoesToTheCredentialStoreAndNeverIntoTheFile)
{
    {
        auto store = open(GetParam());
        store->update([](Settings& settings) { settings.llmAPIKey = "sk-typed"; });
        EXPECT_EQ(store->settings().llmAPIKey, "sk-typed");
        EXPECT_FALSE(store->apiKeyInMemoryOnly());
        EXPECT_TRUE(settleUntil([&] { return storedKey() == "sk-typed"; }));
    }
    EXPECT_THAT(fileText(), Not(HasSubstr("sk-typed")));
    EXPECT_THAT(fileText(), Not(HasSubstr("llmAPIKey")));
    EXPECT_EQ(SettingsStore::read(sandbox()).llmAPIKey, "");

    auto reopened = open(GetParam());
    EXPECT_TRUE(settleUntil([&] { return reopened->settings().llmAPIKey == "sk-typed"; }));
    reopened->update([](Settings& settings) { settings.llmAPIKey.clear(); });
    EXPECT_TRUE(settleUntil([&] { return storedKey() == std::nullopt; }));
}

TEST_P(SettingsStoreKeyCallsTest, aKeyInAnOlderFileMovesToTheCredentialStore)
{
    writeFile(R"({"llmAPIKey": "sk-old", "llmModel": "qwen", "unknownKey": 1})");
    auto store = open(GetParam());
    EXPECT_EQ(store->settings().llmAPIKey, "sk-old");
    // The file loses the key only once the credential store holds it.
    ASSERT_TRUE(settleUntil([&] { return fileText().find("sk-old") == std::string::npos; })) << fileText();
    EXPECT_EQ(storedKey(), "sk-old");
    EXPECT_THAT(fileText(), Not(HasSubstr("unknownKey")));
    EXPECT_EQ(SettingsStore::read(sandbox()).llmModel, "qwen");
}

TEST_P(SettingsStoreKeyCallsTest, withoutACredentialStoreTheKeyLastsForThisRunAndIsNeverWrittenAgain)
{
    const std::string older = R"({"llmAPIKey": "sk-old", "llmModel": "qwen"})";
    writeFile(older);
    credentials.setReachable(false);
    LogCapture log;

    auto store = open(GetParam());
    EXPECT_EQ(store->settings().llmAPIKey, "sk-old");
    ASSERT_TRUE(settleUntil([&] { return store->apiKeyInMemoryOnly(); }));
    EXPECT_EQ(fileText(), older);

    store->update([](Settings& settings) { settings.llmModel = "llama"; });
    EXPECT_EQ(store->settings().llmAPIKey, "sk-old");
    EXPECT_THAT(fileText(), Not(HasSubstr("sk-old")));
    EXPECT_EQ(SettingsStore::read(sandbox()).llmModel, "llama");
    ASSERT_TRUE(settleUntil([&] { return log.lines().size() == 2 && store->apiKeyInMemoryOnly(); }));
    EXPECT_THAT(log.lines(), Each(HasSubstr("Quillmere: saving settings failed: Credential store not reachable")));
    EXPECT_THAT(log.lines(), Each(Not(HasSubstr("sk-old"))));
    // It answered, with a refusal: it is not merely slow.
    EXPECT_FALSE(store->keyWriteUnanswered());
}

TEST_P(SettingsStoreKeyCallsTest, aKeyTypedWhileTheCredentialStoreIsAwayIsStoredWhenItReturns)
{
    credentials.setReachable(false);
    auto store = open(GetParam());
    ASSERT_TRUE(settleUntil([&] { return !store->keyAwaited(); }));
    // What the settings window last heard of it, whether that comes with the change or after it.
    std::optional<bool> toldInMemoryOnly;
    const auto observation = store->observe(
        [&](const std::shared_ptr<const Settings>&) { toldInMemoryOnly = store->apiKeyInMemoryOnly(); });
    {
        LogCapture log;
        store->update([](Settings& settings) { settings.llmAPIKey = "sk-new"; });
        ASSERT_TRUE(settleUntil([&] { return toldInMemoryOnly == true; }));
        EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("Credential store not reachable")));
        EXPECT_THAT(log.lines(), Each(Not(HasSubstr("sk-new"))));
    }

    credentials.setReachable(true);
    store->update([](Settings& settings) { settings.retentionDays = 3; });
    EXPECT_TRUE(settleUntil([&] { return storedKey() == "sk-new"; }));
    EXPECT_FALSE(store->apiKeyInMemoryOnly());
    EXPECT_THAT(fileText(), Not(HasSubstr("sk-new")));
}

INSTANTIATE_TEST_SUITE_P(Both, SettingsStoreKeyCallsTest,
                         ::testing::Values(KeyCalls::onTheMainThread, KeyCalls::inTheBackground),
                         [](const auto& info) {
                             return info.param == KeyCalls::onTheMainThread ? "onTheMainThread" : "inTheBackground";
                         });

// A job's wait for the key, on a thread of its own.
class KeyWait {
public:
    explicit KeyWait(const SettingsStore& store)
        : m_thread([this, &store](std::stop_token stop) {
            store.waitForKey(stop);
            m_key = store.snapshot()->llmAPIKey;
            m_done = true;
        })
    {
    }
    bool done() const { return m_done; }
    // The key the job read once its wait was over.
    std::string key()
    {
        m_thread.join();
        return m_key;
    }
    void stop() { m_thread.request_stop(); }

private:
    std::string m_key;
    std::atomic<bool> m_done = false;
    std::jthread m_thread;
};

TEST_F(SettingsStoreKeyTest, aKeyReadInTheBackgroundReachesTheRecordAndTheJobsThatWaitedForIt)
{
    storeKey("sk-stored");
    credentials.holdCalls();
    SettingsStore store(sandbox(), credentials, loop);
    EXPECT_EQ(store.settings().llmAPIKey, "");
    EXPECT_TRUE(store.keyAwaited());
    int told = 0;
    const auto observation = store.observe([&told](const std::shared_ptr<const Settings>&) { ++told; });

    // The store's own thread never waits; a job elsewhere waits until the key is taken.
    store.waitForKey();
    KeyWait job(store);
    EXPECT_FALSE(waitUntil([&] { return job.done(); }, Seconds(0.05)));

    credentials.releaseCalls();
    ASSERT_TRUE(settleUntil([&] { return !store.keyAwaited(); }));
    EXPECT_EQ(job.key(), "sk-stored");
    EXPECT_EQ(store.settings().llmAPIKey, "sk-stored");
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(store.apiKeyInMemoryOnly());
    EXPECT_THAT(credentials.callThreads(), ElementsAre(Ne(std::this_thread::get_id())));
    // Taking the key writes no file, so none holds it.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SettingsStoreKeyTest, aKeyTypedBeforeTheStoredOneIsReadReplacesIt)
{
    storeKey("sk-stored");
    credentials.holdCalls();
    SettingsStore store(sandbox(), credentials, loop);
    store.update([](Settings& settings) { settings.llmAPIKey = "sk-typed"; });
    // A job no longer waits for the stored key, and the record's key is no longer said to be read.
    EXPECT_FALSE(store.keyAwaited());
    EXPECT_FALSE(store.keyBeingRead());
    EXPECT_EQ(KeyWait(store).key(), "sk-typed");

    credentials.releaseCalls();
    // The write of the typed key comes after the read, whose answer changes nothing.
    EXPECT_TRUE(settleUntil([&] { return storedKey() == "sk-typed"; }));
    EXPECT_FALSE(waitUntil([&] {
        loop.runPending();
        return store.settings().llmAPIKey != "sk-typed";
    }, Seconds(0.05)));
}

TEST_F(SettingsStoreKeyTest, jobsWaitForTheKeyOnlyUntilItsLimitAndItIsStillTakenWhenItComes)
{
    storeKey("sk-stored");
    credentials.holdCalls();
    SettingsStore store(sandbox(), credentials, loop);
    int told = 0;
    const auto observation = store.observe([&told](const std::shared_ptr<const Settings>&) { ++told; });
    KeyWait job(store);

    loop.advance(SettingsStore::keyWaitLimit.count() - 1);
    EXPECT_FALSE(job.done());
    loop.advance(1);
    EXPECT_EQ(job.key(), "");
    EXPECT_FALSE(store.keyAwaited());

    credentials.releaseCalls();
    EXPECT_TRUE(settleUntil([&] { return store.settings().llmAPIKey == "sk-stored"; }));
    EXPECT_EQ(told, 1);
}

TEST_F(SettingsStoreKeyTest, aWaitForTheKeyEndsAtItsStopAndEveryWaitEndsForGoodWhenTheStoreStopsThem)
{
    credentials.holdCalls();
    SettingsStore store(sandbox(), credentials, loop);
    KeyWait stopped(store);
    KeyWait other(store);

    stopped.stop();
    ASSERT_TRUE(waitUntil([&] { return stopped.done(); }));
    EXPECT_FALSE(other.done());

    std::jthread([&store] { store.stopWaitingForKey(); }).join();
    EXPECT_TRUE(waitUntil([&] { return other.done(); }));
    EXPECT_FALSE(store.keyAwaited());
    EXPECT_TRUE(KeyWait(store).key().empty());
}

TEST_F(SettingsStoreKeyTest, aKeyChangeShowsAtOnceAndIsWrittenInTheBackgroundAfterTheWriteBeforeIt)
{
    SettingsStore store(sandbox(), credentials, loop);
    ASSERT_TRUE(settleUntil([&] { return !store.keyAwaited(); }));
    credentials.holdCalls();

    // Held in the credential store, the write does not hold up the change.
    store.update([](Settings& settings) { settings.llmAPIKey = "sk-first"; });
    ASSERT_TRUE(waitUntil([&] { return credentials.callsRunning() == 1; }));
    EXPECT_FALSE(store.apiKeyInMemoryOnly());
    store.update([](Settings& settings) { settings.llmAPIKey = "sk-second"; });
    EXPECT_EQ(store.settings().llmAPIKey, "sk-second");
    EXPECT_EQ(store.snapshot()->llmAPIKey, "sk-second");
    // A quit before the first write returns would drop the second: it lasts for this run only, so far.
    EXPECT_TRUE(store.apiKeyInMemoryOnly());
    EXPECT_TRUE(store.keyWriteUnanswered());
    // The second write waits for the first instead of running beside it.
    EXPECT_FALSE(waitUntil([&] {
        loop.runPending();
        return credentials.callsRunning() > 1;
    }, Seconds(0.05)));

    credentials.releaseCalls();
    // The store hears the answer on its loop, after the credential store's calls have ended.
    EXPECT_TRUE(settleUntil([&] { return credentials.callThreads().size() == 3 && !store.keyWriteUnanswered(); }));
    EXPECT_EQ(credentials.callsRunning(), 0);
    EXPECT_EQ(storedKey(), "sk-second");
    EXPECT_FALSE(store.apiKeyInMemoryOnly());
    EXPECT_THAT(credentials.callThreads(), Each(Ne(std::this_thread::get_id())));
}

// Keys set one after another while the credential store holds the write of the first.
struct KeyRun {
    const char* name;
    std::vector<std::string> keys;
    // What the credential store holds at the end, every secret it was given, and its calls, the read included.
    std::optional<std::string> stored;
    std::vector<std::string> secretsStored;
    std::size_t calls;

    friend void PrintTo(const KeyRun& run, std::ostream* out) { *out << run.name; }
};

class SettingsStoreKeyRunTest : public SettingsStoreKeyTest, public ::testing::WithParamInterface<KeyRun> {};

TEST_P(SettingsStoreKeyRunTest, onlyTheNewestKeyFollowsTheWriteUnderWayEvenWhileTheMainLoopStandsStill)
{
    storeKey("sk-stored");
    SettingsStore store(sandbox(), credentials, loop);
    ASSERT_TRUE(settleUntil([&] { return !store.keyBeingRead(); }));
    credentials.holdCalls();
    for (const std::string& key : GetParam().keys) {
        store.update([&key](Settings& settings) { settings.llmAPIKey = key; });
        ASSERT_TRUE(waitUntil([&] { return credentials.callsRunning() == 1; }));
    }

    credentials.releaseCalls();
    // No turn of the main loop, as through a quit.
    ASSERT_TRUE(waitUntil([&] { return credentials.callsRunning() == 0 && storedKey() == GetParam().stored; }));
    EXPECT_EQ(credentials.secretsStored(), GetParam().secretsStored);
    // The answer reaches the store on its loop once the credential store's last call has ended.
    ASSERT_TRUE(settleUntil([&] { return !store.keyWriteUnanswered(); }));
    EXPECT_EQ(store.settings().llmAPIKey, GetParam().keys.back());
    EXPECT_FALSE(store.apiKeyInMemoryOnly());
    EXPECT_EQ(credentials.callThreads().size(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SettingsStoreKeyRunTest,
    ::testing::Values(
        KeyRun{"severalKeys", {"sk-first", "sk-second", "sk-third", "sk-fourth"}, "sk-fourth", {"sk-first", "sk-fourth"}, 3},
        KeyRun{"backToTheStoredKey", {"sk-first", "sk-second", "sk-stored"}, "sk-stored", {"sk-first", "sk-stored"}, 3},
        KeyRun{"clearedAtTheEnd", {"sk-first", "sk-second", ""}, std::nullopt, {"sk-first"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreKeyTest, aKeyTheCredentialStoreHasNotTakenWithinTheLimitLastsForThisRunUntilItIsTaken)
{
    SettingsStore store(sandbox(), credentials, loop);
    ASSERT_TRUE(settleUntil([&] { return !store.keyBeingRead(); }));
    std::vector<bool> told;
    const auto observation = store.observe(
        [&](const std::shared_ptr<const Settings>&) { told.push_back(store.apiKeyInMemoryOnly()); });
    credentials.holdCalls();
    store.update([](Settings& settings) { settings.llmAPIKey = "sk-typed"; });

    loop.advance(SettingsStore::keyWriteLimit.count() - 0.5);
    EXPECT_FALSE(store.apiKeyInMemoryOnly());
    loop.advance(0.5);
    EXPECT_TRUE(store.apiKeyInMemoryOnly());
    EXPECT_TRUE(store.keyWriteUnanswered());

    credentials.releaseCalls();
    ASSERT_TRUE(settleUntil([&] { return !store.apiKeyInMemoryOnly(); }));
    EXPECT_FALSE(store.keyWriteUnanswered());
    EXPECT_EQ(storedKey(), "sk-typed");
    EXPECT_THAT(told, ElementsAre(false, true, false));
    // The limit ended with the write it measured.
    loop.advance(SettingsStore::keyWriteLimit.count());
    EXPECT_FALSE(store.apiKeyInMemoryOnly());
    EXPECT_EQ(told.size(), 3u);
}

// Whether a key is stored or not, the read's answer says that it is over; only a key found changes
// the record.
TEST_F(SettingsStoreKeyTest, theKeyIsBeingReadUntilTheReadAnswersWhatTheCredentialStoreHolds)
{
    for (const std::optional<std::string>& stored : {std::optional<std::string>(), std::optional<std::string>("sk-stored")}) {
        if (stored)
            storeKey(*stored);
        credentials.holdCalls();
        SettingsStore store(sandbox(), credentials, loop);
        int told = 0;
        int toldOfTheRead = 0;
        const auto observation = store.observe([&told](const std::shared_ptr<const Settings>&) { ++told; });
        const auto readObservation =
            store.observeWithKeyRead([&toldOfTheRead](const std::shared_ptr<const Settings>&) { ++toldOfTheRead; });
        EXPECT_TRUE(store.keyBeingRead());
        EXPECT_FALSE(waitUntil([&] {
            loop.runPending();
            return !store.keyBeingRead();
        }, Seconds(0.05)));

        credentials.releaseCalls();
        ASSERT_TRUE(settleUntil([&] { return !store.keyBeingRead(); })) << stored.value_or("none");
        EXPECT_EQ(toldOfTheRead, 1) << stored.value_or("none");
        EXPECT_EQ(told, stored ? 1 : 0) << stored.value_or("none");
        EXPECT_EQ(store.settings().llmAPIKey, stored.value_or(""));
    }
}

} // namespace
