#include "app/settings/WelcomeModel.h"

#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"

#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using Color = WelcomeModel::Color;
using Line = WelcomeModel::StatusLine;

namespace {

class WelcomeModelTest : public SettingsFixture {
protected:
    WelcomeModel& welcome()
    {
        if (!m_welcome) {
            m_monitor = std::make_unique<PermissionMonitor>(platform->systemAccess, *permissionChecks);
            m_welcome = std::make_unique<WelcomeModel>(*model, *connection, *m_monitor);
        }
        return *m_welcome;
    }
    void TearDown() override
    {
        m_welcome.reset();
        m_monitor.reset();
        SettingsFixture::TearDown();
    }

private:
    std::unique_ptr<PermissionMonitor> m_monitor;
    std::unique_ptr<WelcomeModel> m_welcome;
};

TEST_F(WelcomeModelTest, showsMissingPermissionsAndAnUnconfiguredModelInOrange)
{
    platform->systemAccess.display = false;
    startFresh();
    EXPECT_EQ(welcome().screenRecordingLine(), (Line{"Screen Recording: Checking…", Color::gray}));
    ASSERT_TRUE(settleUntil([&] { return welcome().screenRecordingLine().color != Color::gray; }));
    EXPECT_EQ(welcome().screenRecordingLine(), (Line{"Screen Recording: Missing", Color::orange}));
    EXPECT_EQ(welcome().accessibilityLine(), (Line{"Accessibility: Missing", Color::orange}));
    EXPECT_EQ(welcome().modelLine(), (Line{"Not configured", Color::orange}));
    store().update([](Settings& settings) { settings.llmBaseURL = "   "; });
    EXPECT_EQ(welcome().modelLine(), (Line{"Not configured", Color::orange}));
    store().update([](Settings& settings) { settings.llmBaseURL = "http://localhost:8080/v1"; });
    EXPECT_EQ(welcome().modelLine(), (Line{"Not tested", Color::gray}));
}

TEST_F(WelcomeModelTest, showsGrantedPermissionsInGreen)
{
    platform->systemAccess.display = true;
    startFresh();
    ASSERT_TRUE(settleUntil([&] { return welcome().screenRecordingLine().color != Color::gray; }));
    EXPECT_EQ(welcome().screenRecordingLine(), (Line{"Screen Recording: Granted", Color::green}));
    EXPECT_EQ(welcome().accessibilityLine(), (Line{"Accessibility: Granted", Color::green}));
}

TEST_F(WelcomeModelTest, tellsEditedPromptsFromTheDefaults)
{
    startFresh();
    EXPECT_EQ(welcome().promptsLine(), (Line{"Using the defaults", Color::gray}));
    store().update([](Settings& settings) { settings.pagePrompt += "!"; });
    EXPECT_EQ(welcome().promptsLine(), (Line{"Edited", Color::green}));
    store().update([](Settings& settings) { settings.pagePrompt = std::string(Settings::defaultPagePrompt); });
    EXPECT_EQ(welcome().promptsLine(), (Line{"Using the defaults", Color::gray}));
}

TEST_F(WelcomeModelTest, aboutMeIsStoredAtOnce)
{
    startFresh();
    welcome().setUserContext("I run the night shift.");
    EXPECT_EQ(SettingsStore::read(data).userContext, "I run the night shift.");
}

TEST_F(WelcomeModelTest, getStartedCompletesTheSetupAndStartsRecording)
{
    startFresh();
    RecordingShell shell;
    model->registerWindowActions(shell);
    ASSERT_TRUE(model->isSetupPending());
    welcome().getStarted();
    EXPECT_FALSE(model->isSetupPending());
    EXPECT_TRUE(model->servicesCreated());
    EXPECT_EQ(platform->defaults.text("firstRunSetupState"), "complete");
    EXPECT_NE(std::find(shell.calls.begin(), shell.calls.end(), "dismiss intro"), shell.calls.end());
}

TEST_F(WelcomeModelTest, theStepButtonsOpenTheirSettingsPanes)
{
    startFresh();
    RecordingShell shell;
    model->registerWindowActions(shell);
    welcome().openModel();
    EXPECT_EQ(platform->defaults.text("settings.pane"), "model");
    welcome().openPrompts();
    EXPECT_EQ(platform->defaults.text("settings.pane"), "prompts");
    welcome().openPermissions();
    EXPECT_EQ(platform->defaults.text("settings.pane"), "permissions");
    EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "open settings"), 3);
}

} // namespace
