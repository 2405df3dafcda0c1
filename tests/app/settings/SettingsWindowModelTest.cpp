#include "app/settings/SettingsWindowModel.h"

#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quillmere;
using namespace quillmere::test;

namespace {

using SettingsWindowModelTest = SettingsFixture;

TEST_F(SettingsWindowModelTest, opensOnGeneralWhenNoPaneIsStored)
{
    startFresh();
    SettingsWindowModel window(*model);
    EXPECT_EQ(window.selected(), SettingsPane::general);
    EXPECT_EQ(window.title(), "General");
}

TEST_F(SettingsWindowModelTest, showsGeneralForAStoredTextThatNamesNoPaneAndLeavesTheTextAlone)
{
    startFresh();
    for (const char* stored : {"Voice", "Dictation", "GENERAL", ""}) {
        platform->defaults.setText("settings.pane", stored);
        SettingsWindowModel window(*model);
        EXPECT_EQ(window.selected(), SettingsPane::general) << stored;
        EXPECT_EQ(window.title(), "General");
        EXPECT_EQ(platform->defaults.text("settings.pane"), stored);
    }
}

TEST_F(SettingsWindowModelTest, opensTheStoredPaneAndStoresTheOneClicked)
{
    startFresh();
    platform->defaults.setText("settings.pane", "voice");
    SettingsWindowModel window(*model);
    EXPECT_EQ(window.title(), "Dictation");
    window.select(SettingsPane::privacy);
    EXPECT_EQ(platform->defaults.text("settings.pane"), "private");
    EXPECT_EQ(window.selected(), SettingsPane::privacy);
}

TEST_F(SettingsWindowModelTest, followsAPaneStoredByTheAppModelWhileOpen)
{
    startFresh();
    SettingsWindowModel window(*model);
    int changes = 0;
    QObject::connect(&window, &SettingsWindowModel::changed, [&changes] { ++changes; });
    model->openSettings("storage");
    window.reload();
    EXPECT_EQ(window.selected(), SettingsPane::storage);
    EXPECT_EQ(changes, 1);
}

TEST_F(SettingsWindowModelTest, showsSettingsUnavailableForASettingsFileThatCannotBeReadAndNeverWritesIt)
{
    const std::string unreadable = "{\"idleThresholdSeconds\": 600,";
    writeSettingsFile(unreadable);
    start();
    SettingsWindowModel window(*model);
    EXPECT_EQ(window.detail(), SettingsWindowModel::Detail::unavailable);
    // Where to look: the file, and the line and column where its JSON breaks.
    EXPECT_EQ(window.unavailableText(), "The settings file could not be read:\n" + (data / "settings.json").string() +
                                            ": not JSON: it breaks at line 1, column 30\n\n" +
                                            std::string(SettingsWindowModel::unreadableText));
    for (SettingsPane pane : {SettingsPane::storage, SettingsPane::permissions}) {
        window.select(pane);
        EXPECT_EQ(window.detail(), SettingsWindowModel::Detail::pane);
    }
    window.select(SettingsPane::model);
    EXPECT_EQ(window.detail(), SettingsWindowModel::Detail::unavailable);
    EXPECT_EQ(settingsFile(), unreadable);
}

TEST_F(SettingsWindowModelTest, startingFromTheDefaultsShowsThePanesAndWritesTheDefaults)
{
    writeSettingsFile("{\"idleThresholdSeconds\": 600,");
    start();
    SettingsWindowModel window(*model);
    int changes = 0;
    QObject::connect(&window, &SettingsWindowModel::changed, [&changes] { ++changes; });
    ASSERT_TRUE(window.offersStartFromDefaults());
    window.startFromDefaults();
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(window.offersStartFromDefaults());
    EXPECT_EQ(window.detail(), SettingsWindowModel::Detail::pane);
    EXPECT_TRUE(std::filesystem::exists(data / SettingsStore::keptFileName));
    EXPECT_NE(settingsFile(), "{\"idleThresholdSeconds\": 600,");
}

TEST_F(SettingsWindowModelTest, withoutSettingsShowsTheStartUpErrorOutsideStorageAndPermissions)
{
    platform->defaults.setText("dataDirectory", "/proc/not-a-data-folder");
    start();
    ASSERT_EQ(model->settingsStore(), nullptr);
    ASSERT_TRUE(model->startupError());
    SettingsWindowModel window(*model);
    EXPECT_EQ(window.detail(), SettingsWindowModel::Detail::unavailable);
    EXPECT_EQ(window.unavailableText(), *model->startupError());
    window.select(SettingsPane::storage);
    EXPECT_EQ(window.detail(), SettingsWindowModel::Detail::pane);
}

TEST_F(SettingsWindowModelTest, showsThePanesOfReadableSettings)
{
    startInstalled(R"({"idleThresholdSeconds": 600})");
    SettingsWindowModel window(*model);
    for (SettingsPane pane : SettingsPanes::all) {
        window.select(pane);
        EXPECT_EQ(window.detail(), SettingsWindowModel::Detail::pane) << SettingsPanes::rawValue(pane);
    }
}

} // namespace
