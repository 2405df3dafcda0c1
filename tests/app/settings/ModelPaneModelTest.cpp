#include "app/settings/ModelPaneModel.h"

#include "core/llm/LLMError.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Line = ModelPaneModel::Line;
using Style = ModelPaneModel::Line::Style;

namespace {

class ModelPaneModelTest : public SettingsFixture {
protected:
    ModelPaneModel& pane()
    {
        if (!m_pane)
            m_pane = std::make_unique<ModelPaneModel>(store(), *connection);
        return *m_pane;
    }
    bool testFinishes()
    {
        pane().test();
        return settleUntil([this] { return !connection->testing(); });
    }

    void TearDown() override
    {
        m_pane.reset();
        SettingsFixture::TearDown();
    }

private:
    std::unique_ptr<ModelPaneModel> m_pane;
};

TEST_F(ModelPaneModelTest, warnsWhenTheKeyWouldGoOverPlainHttpToAnotherMachine)
{
    struct Case {
        const char* url;
        const char* key;
        bool inTheClear;
    };
    const std::vector<Case> cases{
        {"http://192.168.1.20:8080/v1", "sk-1", true},
        {"http://models.example/v1", "sk-1", true},
        {"HTTP://models.example/v1", "sk-1", true},
        {"  http://models.example/v1", "sk-1", true},
        {"http://models.example/v1", "", false},
        {"https://models.example/v1", "sk-1", false},
        {"http://localhost:8080/v1", "sk-1", false},
        {"http://LOCALHOST:8080/v1", "sk-1", false},
        {"http://gpu.localhost/v1", "sk-1", false},
        {"http://127.0.0.1:8080/v1", "sk-1", false},
        {"http://127.8.9.1/v1", "sk-1", false},
        {"http://[::1]:8080/v1", "sk-1", false},
        {"http://localhost.example.com/v1", "sk-1", true},
        {"http://127.0.0.1.example/v1", "sk-1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelPaneModel::sendsKeyInTheClear(c.url, c.key), c.inTheClear) << c.url;
}

TEST_F(ModelPaneModelTest, theKeyGoesToTheCredentialStoreOnlyNeverIntoTheSettingsFile)
{
    startFresh();
    pane().setBaseURL("https://models.example/v1");
    pane().editAPIKey("sk-secret-key");
    pane().finishAPIKey();
    EXPECT_EQ(store().settings().llmAPIKey, "sk-secret-key");
    EXPECT_THAT(settingsFile(), HasSubstr("models.example"));
    EXPECT_THAT(settingsFile(), Not(HasSubstr("sk-secret-key")));
    // Written in the background; no warning meanwhile or after.
    EXPECT_FALSE(pane().keyWarning());
    EXPECT_TRUE(settleUntil(
        [&] { return platform->secrets.entry(SettingsStore::credentialService, data.string()) == "sk-secret-key"; }));
    EXPECT_FALSE(pane().keyWarning());
}

TEST_F(ModelPaneModelTest, saysTheKeyIsKeptInMemoryOnlyWithoutASecretService)
{
    startFresh();
    platform->secrets.setReachable(false);
    pane().editAPIKey("sk-secret-key");
    pane().finishAPIKey();
    // Once the credential store has refused it.
    ASSERT_TRUE(settleUntil([&] { return pane().keyWarning().has_value(); }));
    EXPECT_THAT(*pane().keyWarning(), HasSubstr("Kept in memory only"));
    EXPECT_THAT(settingsFile(), Not(HasSubstr("sk-secret-key")));
}

// A keyring that is running but slow is not said to be absent.
TEST_F(ModelPaneModelTest, saysAKeyTheCredentialStoreHasNotTakenInTimeIsKeptForThisRunOnlyUntilItIsTaken)
{
    startFresh();
    ASSERT_TRUE(settleUntil([&] { return !store().keyBeingRead(); }));
    platform->secrets.holdCalls();
    pane().editAPIKey("sk-secret-key");
    pane().finishAPIKey();
    EXPECT_EQ(pane().keyWarning(), std::nullopt);

    platform->loop.advance(SettingsStore::keyWriteLimit.count());
    EXPECT_EQ(pane().keyWarning(), std::string(ModelPaneModel::unansweredText));
    platform->secrets.releaseCalls();
    EXPECT_TRUE(settleUntil([&] { return !pane().keyWarning(); }));
    EXPECT_EQ(platform->secrets.entry(SettingsStore::credentialService, data.string()), "sk-secret-key");
}

// A quit drops a key that waits behind a write the keyring has not answered: the pane says so at once,
// not only after the write's time limit.
TEST_F(ModelPaneModelTest, saysAKeyWaitingBehindAnUnansweredWriteIsKeptForThisRunOnly)
{
    startFresh();
    ASSERT_TRUE(settleUntil([&] { return !store().keyBeingRead(); }));
    platform->secrets.holdCalls();
    pane().editAPIKey("sk-first");
    pane().finishAPIKey();
    ASSERT_TRUE(settleUntil([&] { return platform->secrets.callsRunning() == 1; }));
    EXPECT_EQ(pane().keyWarning(), std::nullopt);

    pane().editAPIKey("sk-second");
    pane().finishAPIKey();
    EXPECT_EQ(pane().keyWarning(), std::string(ModelPaneModel::unansweredText));

    platform->secrets.releaseCalls();
    EXPECT_TRUE(settleUntil([&] { return !pane().keyWarning(); }));
    EXPECT_EQ(platform->secrets.entry(SettingsStore::credentialService, data.string()), "sk-second");
}

TEST_F(ModelPaneModelTest, aKeyBeingEditedShowsInThePaneAndIsStoredOnlyWhenFinished)
{
    startFresh();
    pane().setBaseURL("http://192.168.1.20:8080/v1");
    pane().editAPIKey("sk-1");
    pane().editAPIKey("sk-12");
    EXPECT_EQ(pane().apiKey(), "sk-12");
    // The key being typed would be sent in the clear once stored: the pane says so already.
    EXPECT_EQ(pane().keyWarning(), std::string(ModelPaneModel::plainHttpText));
    EXPECT_EQ(store().settings().llmAPIKey, "");

    pane().finishAPIKey();
    EXPECT_EQ(store().settings().llmAPIKey, "sk-12");
    ASSERT_TRUE(settleUntil(
        [&] { return platform->secrets.entry(SettingsStore::credentialService, data.string()) == "sk-12"; }));
    EXPECT_THAT(platform->secrets.secretsStored(), ElementsAre("sk-12"));
}

TEST_F(ModelPaneModelTest, aConnectionTestStoresAndSendsTheKeyBeingEdited)
{
    startFresh();
    pane().setBaseURL("http://localhost:8080/v1");
    pane().editAPIKey("sk-typed");
    platform->model->script(FakeModelClient::reply("Shapes."));
    ASSERT_TRUE(testFinishes());
    ASSERT_EQ(platform->model->configs().size(), 1u);
    EXPECT_EQ(platform->model->configs()[0].apiKey, "sk-typed");
    EXPECT_EQ(store().settings().llmAPIKey, "sk-typed");
}

TEST_F(ModelPaneModelTest, aBlankAddressIsNotConfiguredAndCannotBeTested)
{
    startFresh();
    pane().setBaseURL(" \t ");
    EXPECT_EQ(pane().statusText(), "Not configured");
    EXPECT_EQ(pane().statusColor(), ConnectionState::Color::gray);
    EXPECT_FALSE(pane().canTest());
    EXPECT_THAT(pane().details(), ElementsAre(Line{"Enter the server's base URL below.", Style::secondary}));
}

TEST_F(ModelPaneModelTest, aSuccessfulTestShowsTheModelTheDurationAndTheReply)
{
    startFresh();
    pane().setBaseURL("http://localhost:8080/v1");
    pane().setModel("qwen");
    EXPECT_EQ(pane().statusText(), "Not tested");
    platform->model->script(LLMReply("A red circle and a blue square.", std::chrono::milliseconds(2345), "qwen", "stop"));
    ASSERT_TRUE(testFinishes());
    EXPECT_EQ(pane().statusText(), "Connected");
    EXPECT_EQ(pane().statusColor(), ConnectionState::Color::green);
    const auto lines = pane().details();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0].text, HasSubstr("qwen · replied in "));
    EXPECT_EQ(lines[1], (Line{"A red circle and a blue square.", Style::reply}));
    // The address the test used came from the settings.
    ASSERT_EQ(platform->model->configs().size(), 1u);
    EXPECT_EQ(platform->model->configs()[0].baseURL, "http://localhost:8080/v1");
}

TEST_F(ModelPaneModelTest, aFailedTestShowsTheErrorAndTheVisionHintOnly)
{
    startFresh();
    pane().setBaseURL("http://localhost:8080/v1");
    platform->model->script(LLMError::permanent("image input is not supported"));
    ASSERT_TRUE(testFinishes());
    EXPECT_EQ(pane().statusText(), "Connection failed");
    EXPECT_EQ(pane().statusColor(), ConnectionState::Color::red);
    const auto lines = pane().details();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].style, Style::error);
    EXPECT_THAT(lines[0].text, HasSubstr("image input is not supported"));
    EXPECT_EQ(lines[1], (Line{std::string(ConnectionTest::visionHint), Style::hint}));
}

TEST_F(ModelPaneModelTest, showsTestingWhileTheTestRunsAndAllowsNoSecondTest)
{
    startFresh();
    pane().setBaseURL("http://localhost:8080/v1");
    platform->model->hold();
    platform->model->script(FakeModelClient::reply("Shapes."));
    pane().test();
    EXPECT_EQ(pane().statusText(), "Testing…");
    EXPECT_TRUE(pane().details().empty());
    EXPECT_FALSE(pane().canTest());
    ASSERT_TRUE(platform->model->waitUntilHeld());
    pane().test(); // ignored: one test at a time
    platform->model->release();
    ASSERT_TRUE(settleUntil([this] { return !connection->testing(); }));
    EXPECT_EQ(platform->model->callCount(), 1u);
    EXPECT_EQ(pane().statusText(), "Connected");
}

TEST_F(ModelPaneModelTest, keepsTheReportWhenTheAddressChangesAndHidesItWhileUnconfigured)
{
    startFresh();
    pane().setBaseURL("http://localhost:8080/v1");
    platform->model->script(FakeModelClient::reply("Shapes."));
    ASSERT_TRUE(testFinishes());
    pane().setBaseURL("http://localhost:9090/v1");
    EXPECT_EQ(pane().statusText(), "Connected");
    pane().setBaseURL("");
    EXPECT_EQ(pane().statusText(), "Not configured");
    pane().setBaseURL("http://localhost:9090/v1");
    EXPECT_EQ(pane().statusText(), "Connected");
}

TEST_F(ModelPaneModelTest, writesDurationsInSecondsAndMilliseconds)
{
    using std::chrono::milliseconds;
    EXPECT_EQ(ModelPaneModel::durationText(milliseconds(2345)), "2 s 345 ms");
    EXPECT_EQ(ModelPaneModel::durationText(milliseconds(3000)), "3 s");
    EXPECT_EQ(ModelPaneModel::durationText(milliseconds(400)), "400 ms");
}

} // namespace
