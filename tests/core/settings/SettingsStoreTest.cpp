#include "core/settings/SettingsStore.h"

#include "core/base/AtomicFile.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <fstream>

using namespace quillmere;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class SettingsStoreTest : public test::Sandbox {
protected:
    std::filesystem::path file() const { return sandbox() / "settings.json"; }
    std::string fileText() const { return readFile(file()); }
    void writeFile(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    std::optional<std::string> storedKey()
    {
        return credentials.read(SettingsStore::credentialService, sandbox().string());
    }

    test::FakeCredentialStore credentials;
};

} // namespace

TEST_F(SettingsStoreTest, withoutAFileUsesDefaultsAndWritesNothingUntilTheFirstChange)
{
    SettingsStore store(sandbox(), credentials);
    EXPECT_EQ(store.settings(), Settings());
    EXPECT_FALSE(store.loadedFromInvalidFile());
    EXPECT_FALSE(std::filesystem::exists(file()));

    store.update([](Settings& settings) { settings.retentionDays = 30; });
    struct stat info{};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(SettingsStore::read(sandbox()).retentionDays, 30);
}

TEST_F(SettingsStoreTest, writesTheWholeRecordSortedWithEscapedSlashesAndReadsItBack)
{
    Settings changed;
    changed.llmBaseURL = "http://localhost:8080/v1";
    changed.pausedUntil = instantFromEpochSeconds(1741336200.75);
    changed.noteHotkey.reset();
    {
        SettingsStore store(sandbox(), credentials);
        store.setSettings(changed);
    }
    const std::string text = fileText();
    EXPECT_THAT(text, HasSubstr(R"("llmBaseURL": "http:\/\/localhost:8080\/v1")"));
    EXPECT_THAT(text, HasSubstr(R"("pausedUntil": "2025-03-07T08:30:00Z")"));
    EXPECT_THAT(text, HasSubstr(R"("noteHotkey": null)"));
    EXPECT_LT(text.find("\"analysisPrompt\""), text.find("\"captureActiveWindowOnly\""));

    changed.pausedUntil = instantFromEpochSeconds(1741336200);
    SettingsStore reopened(sandbox(), credentials);
    EXPECT_EQ(reopened.settings(), changed);
}

TEST_F(SettingsStoreTest, anUndecodableFileGivesDefaultsUntilTheNextChangeOverwritesIt)
{
    for (const std::string& text : {std::string("not json"), std::string(R"({"idleThresholdSeconds": "300"})")}) {
        writeFile(text);
        SettingsStore store(sandbox(), credentials);
        EXPECT_EQ(store.settings(), Settings());
        EXPECT_TRUE(store.loadedFromInvalidFile());
        EXPECT_EQ(fileText(), text);
        EXPECT_EQ(SettingsStore::read(sandbox()), Settings());

        int notified = 0;
        const auto observation = store.observe([&] { ++notified; });
        store.update([](Settings& settings) { settings.idleThresholdSeconds = 600; });
        EXPECT_FALSE(store.loadedFromInvalidFile());
        EXPECT_EQ(notified, 1);
        EXPECT_EQ(SettingsStore::read(sandbox()).idleThresholdSeconds, 600);
        std::filesystem::remove(file());
    }
}

TEST_F(SettingsStoreTest, anEqualRecordNeitherNotifiesNorWrites)
{
    SettingsStore store(sandbox(), credentials);
    int notified = 0;
    const auto observation = store.observe([&] { ++notified; });
    store.setSettings(Settings());
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(std::filesystem::exists(file()));

    store.update([](Settings&) {});
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(std::filesystem::exists(file()));

    Settings changed;
    changed.llmModel = "qwen";
    store.setSettings(changed);
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST_F(SettingsStoreTest, anObserverStopsHearingOnceItsObservationIsGone)
{
    SettingsStore store(sandbox(), credentials);
    int notified = 0;
    {
        const auto observation = store.observe([&] { ++notified; });
        store.update([](Settings& settings) { settings.maxImageEdge = 1000; });
    }
    store.update([](Settings& settings) { settings.maxImageEdge = 800; });
    EXPECT_EQ(notified, 1);
}

TEST_F(SettingsStoreTest, theKeyGoesToTheCredentialStoreAndNeverIntoTheFile)
{
    {
        SettingsStore store(sandbox(), credentials);
        store.update([](Settings& settings) { settings.llmAPIKey = "sk-typed"; });
        EXPECT_FALSE(store.apiKeyInMemoryOnly());
    }
    EXPECT_THAT(fileText(), Not(HasSubstr("sk-typed")));
    EXPECT_THAT(fileText(), Not(HasSubstr("llmAPIKey")));
    EXPECT_EQ(storedKey(), "sk-typed");
    EXPECT_EQ(SettingsStore::read(sandbox()).llmAPIKey, "");

    SettingsStore reopened(sandbox(), credentials);
    EXPECT_EQ(reopened.settings().llmAPIKey, "sk-typed");
    reopened.update([](Settings& settings) { settings.llmAPIKey.clear(); });
    EXPECT_EQ(storedKey(), std::nullopt);
}

TEST_F(SettingsStoreTest, aKeyInAnOlderFileMovesToTheCredentialStore)
{
    writeFile(R"({"llmAPIKey": "sk-old", "llmModel": "qwen", "unknownKey": 1})");
    SettingsStore store(sandbox(), credentials);
    EXPECT_EQ(store.settings().llmAPIKey, "sk-old");
    EXPECT_EQ(storedKey(), "sk-old");
    EXPECT_THAT(fileText(), Not(HasSubstr("sk-old")));
    EXPECT_THAT(fileText(), Not(HasSubstr("unknownKey")));
    EXPECT_EQ(SettingsStore::read(sandbox()).llmModel, "qwen");
}

TEST_F(SettingsStoreTest, withoutACredentialStoreTheKeyLastsForThisRunAndIsNeverWrittenAgain)
{
    const std::string older = R"({"llmAPIKey": "sk-old", "llmModel": "qwen"})";
    writeFile(older);
    credentials.setReachable(false);
    test::LogCapture log;

    SettingsStore store(sandbox(), credentials);
    EXPECT_EQ(store.settings().llmAPIKey, "sk-old");
    EXPECT_TRUE(store.apiKeyInMemoryOnly());
    EXPECT_EQ(fileText(), older);

    store.update([](Settings& settings) { settings.llmModel = "llama"; });
    EXPECT_EQ(store.settings().llmAPIKey, "sk-old");
    EXPECT_THAT(fileText(), Not(HasSubstr("sk-old")));
    EXPECT_EQ(SettingsStore::read(sandbox()).llmModel, "llama");
    for (const auto& line : log.lines()) {
        EXPECT_THAT(line, HasSubstr("Quillmere: saving settings failed: Credential store not reachable"));
        EXPECT_THAT(line, Not(HasSubstr("sk-old")));
    }
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(SettingsStoreTest, aKeyTypedWhileTheCredentialStoreIsAwayIsStoredWhenItReturns)
{
    credentials.setReachable(false);
    SettingsStore store(sandbox(), credentials);
    {
        test::LogCapture log;
        store.update([](Settings& settings) { settings.llmAPIKey = "sk-new"; });
        EXPECT_TRUE(store.apiKeyInMemoryOnly());
        EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("Credential store not reachable")));
    }
    credentials.setReachable(true);
    store.update([](Settings& settings) { settings.retentionDays = 3; });
    EXPECT_FALSE(store.apiKeyInMemoryOnly());
    EXPECT_EQ(storedKey(), "sk-new");
    EXPECT_THAT(fileText(), Not(HasSubstr("sk-new")));
}

TEST_F(SettingsStoreTest, aFailedWriteIsLoggedAndTheRecordKeepsTheNewValue)
{
    const auto missing = sandbox() / "missing";
    SettingsStore store(missing, credentials);
    test::LogCapture log;
    store.update([](Settings& settings) { settings.retentionDays = 1; });
    EXPECT_EQ(store.settings().retentionDays, 1);
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("Quillmere: saving settings failed: ")));
}
