#include "app/shell/AppModel.h"
#include "app/overview/OverviewModel.h"

#include "core/settings/SettingsStore.h"
#include "tests/app/shell/AppModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using Registration = GlobalShortcuts::Registration;

class AppModelShortcutTest : public AppModelFixture {
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        writeSettingsFile();
        platform->systemAccess.display = false;
    }

    // What the settings panes' recorders do: a shortcut, or none to clear it.
    static void storeShortcut(AppModel& app, std::optional<Hotkey> Settings::*field, std::optional<Hotkey> hotkey)
    {
        app.settingsStore()->update([&](Settings& settings) { settings.*field = hotkey; });
    }

    std::string settingsFile()
    {
        std::ifstream file(data / SettingsStore::fileName);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(AppModelShortcutTest, registersTheFourStoredShortcutsAtStart)
{
    AppModel& app = start();
    EXPECT_THAT(platform->shortcuts.registrations, ElementsAre("markMoment", "recordVoiceNote", "newNote", "search"));
    EXPECT_EQ(platform->shortcuts.shortcut("markMoment"), Hotkey::defaultMark);
    EXPECT_EQ(platform->shortcuts.shortcut("recordVoiceNote"), Hotkey::defaultVoice);
    EXPECT_EQ(platform->shortcuts.shortcut("newNote"), Hotkey::defaultNote);
    EXPECT_EQ(platform->shortcuts.shortcut("search"), Hotkey::defaultSearch);
    EXPECT_EQ(app.shortcutRegistrations().at("search"), Registration::registered);
}

TEST_F(AppModelShortcutTest, registersNothingWhileTheSetupIsPending)
{
    std::filesystem::remove(data / SettingsStore::fileName);
    start();
    EXPECT_TRUE(platform->shortcuts.registrations.empty());
}

TEST_F(AppModelShortcutTest, reportsAShortcutAnotherProgramHoldsAsTaken)
{
    platform->shortcuts.takenByOthers = {Hotkey::defaultMark};
    AppModel& app = start();
    EXPECT_EQ(app.shortcutRegistrations().at("markMoment"), Registration::taken);
    EXPECT_EQ(app.shortcutRegistrations().at("newNote"), Registration::registered);
    EXPECT_THAT(log.lines(), Contains(HasSubstr("the shortcut for markMoment is held by another program")));

    // Another key frees it.
    int changes = 0;
    QObject::connect(&app, &AppModel::shortcutsChanged, [&] { ++changes; });
    storeShortcut(app, &Settings::markHotkey, Hotkey{46, 768});
    EXPECT_EQ(app.shortcutRegistrations().at("markMoment"), Registration::registered);
    EXPECT_EQ(changes, 1);
}

TEST_F(AppModelShortcutTest, clearingAShortcutRemovesItAndTheSameShortcutIsRegisteredOnlyOnce)
{
    AppModel& app = start();
    platform->shortcuts.registrations.clear();
    storeShortcut(app, &Settings::markHotkey, std::nullopt);
    EXPECT_EQ(platform->shortcuts.shortcut("markMoment"), std::nullopt);
    EXPECT_EQ(app.shortcutRegistrations().at("markMoment"), Registration::cleared);
    // Kept as cleared, not as missing, which would bring the default back.
    EXPECT_THAT(settingsFile(), HasSubstr("\"markHotkey\": null"));

    storeShortcut(app, &Settings::markHotkey, Hotkey::defaultMark);
    storeShortcut(app, &Settings::markHotkey, Hotkey::defaultMark);
    // Other settings changes leave the shortcuts alone too.
    app.settingsStore()->update([](Settings& settings) { settings.captureIntervalSeconds = 600; });
    EXPECT_THAT(platform->shortcuts.registrations, ElementsAre("markMoment", "markMoment"));
    EXPECT_FALSE(platform->shortcuts.press("nothing"));
}

TEST_F(AppModelShortcutTest, eachStoredShortcutIsRegisteredUnderItsOwnName)
{
    AppModel& app = start();
    storeShortcut(app, &Settings::voiceHotkey, Hotkey{9, 4096});
    storeShortcut(app, &Settings::noteHotkey, Hotkey{45, 4096});
    storeShortcut(app, &Settings::searchHotkey, Hotkey{3, 4096});
    EXPECT_EQ(platform->shortcuts.shortcut("recordVoiceNote"), (Hotkey{9, 4096}));
    EXPECT_EQ(platform->shortcuts.shortcut("newNote"), (Hotkey{45, 4096}));
    EXPECT_EQ(platform->shortcuts.shortcut("search"), (Hotkey{3, 4096}));
    EXPECT_EQ(platform->shortcuts.shortcut("markMoment"), Hotkey::defaultMark);
}

TEST_F(AppModelShortcutTest, theSearchShortcutOpensTheOverviewAndAsksForTheSearchField)
{
    AppModel& app = start({.manual = false});
    RecordingShell shell;
    app.registerWindowActions(shell);
    std::vector<int> tokens;
    QObject::connect(&app.overview(), &OverviewModel::searchFocusTokenChanged,
                     [&] { tokens.push_back(app.overview().searchFocusToken()); });
    const int before = app.overview().searchFocusToken();
    ASSERT_TRUE(platform->shortcuts.press("search"));
    ASSERT_TRUE(platform->shortcuts.press("search"));
    EXPECT_THAT(shell.calls, ElementsAre("open overview", "open overview"));
    EXPECT_THAT(tokens, ElementsAre(before + 1, before + 2));
}

struct NewNoteCase {
    std::string name;
    NoteWindowing::KeyWindow key;
    std::optional<WindowSystem::WindowId> remembered;
    std::vector<std::string> calls;
    std::vector<WindowSystem::WindowId> activated;
};

class AppModelNewNoteTest : public AppModelShortcutTest, public ::testing::WithParamInterface<NewNoteCase> {};

TEST_P(AppModelNewNoteTest, theNewNoteShortcutActsOnTheWindowInFront)
{
    platform->offersNoteWindows = true;
    start();
    platform->noteWindows->key = GetParam().key;
    platform->noteWindows->previousWindow = GetParam().remembered;
    ASSERT_TRUE(platform->shortcuts.press("newNote"));
    EXPECT_EQ(platform->noteWindows->calls, GetParam().calls);
    EXPECT_EQ(platform->desktop.activated, GetParam().activated);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, AppModelNewNoteTest,
    ::testing::Values(
        // The shortcut again in a note window closes it and returns to where the user came from.
        NewNoteCase{"noteWindow", NoteWindowing::KeyWindow::note, 42, {"close key note window"}, {42}},
        NewNoteCase{"noteWindowOpenedFromItself", NoteWindowing::KeyWindow::note, std::nullopt,
                    {"close key note window"}, {}},
        NewNoteCase{"meetingNotes", NoteWindowing::KeyWindow::meetingNotes, 43, {"save key meeting notes"}, {43}},
        NewNoteCase{"anotherApplication", NoteWindowing::KeyWindow::none, 44, {"new note"}, {}}),
    [](const ::testing::TestParamInfo<NewNoteCase>& info) { return info.param.name; });

} // namespace
