#include "app/settings/HotkeyKeys.h"
#include "app/settings/PaneChoices.h"
#include "app/settings/PromptKind.h"
#include "app/settings/SettingPicker.h"
#include "app/settings/SettingsPane.h"
#include "core/settings/Settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillmere;
using ::testing::ElementsAre;

namespace {

struct ChoicesCase {
    std::vector<std::int64_t> fixed;
    std::int64_t current;
    std::vector<std::int64_t> expected;
};

TEST(PaneChoicesTextsTest, keepsAStoredValueOutsideTheFixedChoicesSelectable)
{
    const std::vector<ChoicesCase> cases{
        {{60, 120, 180, 300}, 300, {60, 120, 180, 300}},
        {{60, 120, 180, 300}, 90, {60, 90, 120, 180, 300}},
        {{60, 120}, 45, {45, 60, 120}},
        {{1000, 1500, 2560}, 3000, {1000, 1500, 2560, 3000}},
        // A list that is not ascending keeps its order while it holds the value, and is sorted once it does not.
        {{30, 90, 180, 365, 0}, 0, {30, 90, 180, 365, 0}},
        {{30, 90, 180, 365, 0}, 60, {0, 30, 60, 90, 180, 365}},
    };
    for (const ChoicesCase& c : cases)
        EXPECT_EQ(PaneChoices::choicesIncluding(c.fixed, c.current), c.expected) << c.current;
}

TEST(PaneChoicesTextsTest, namesRetentionPeriodsInDaysOrMonthsByCategory)
{
    struct Case {
        RetentionCategory category;
        std::int64_t days;
        std::string text;
    };
    const std::vector<Case> cases{
        {RetentionCategory::screenshots, 0, "forever"},
        {RetentionCategory::screenshots, 1, "1 day"},
        {RetentionCategory::screenshots, 30, "30 days"},
        {RetentionCategory::screenshots, 90, "90 days"},
        {RetentionCategory::markedMoments, 0, "forever"},
        {RetentionCategory::markedMoments, 30, "1 month"},
        {RetentionCategory::markedMoments, 90, "3 months"},
        {RetentionCategory::markedMoments, 180, "6 months"},
        {RetentionCategory::summaryLogs, 365, "12 months"},
        {RetentionCategory::summaryLogs, 60, "60 days"},
        {RetentionCategory::summaryLogs, 1, "1 day"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaneChoices::periodText(c.category, c.days), c.text) << c.days;
}

TEST(PaneChoicesTextsTest, labelsPickerEntriesInWholeMinutesSecondsAndPixels)
{
    Settings settings;
    settings.idleThresholdSeconds = 90;
    std::vector<std::string> idle;
    for (std::int64_t value : SettingPicker::idleThreshold.choices(settings))
        idle.push_back(SettingPicker::idleThreshold.entryText(value));
    EXPECT_THAT(idle, ElementsAre("1 min", "1 min", "2 min", "3 min", "5 min", "10 min", "15 min", "30 min"));
    EXPECT_EQ(SettingPicker::captureInterval.entryText(45), "0 min");
    EXPECT_EQ(SettingPicker::switchDelay.entryText(5), "5 s");
    EXPECT_EQ(SettingPicker::imageEdge.entryText(2560), "2560 px");
}

TEST(PaneChoicesTextsTest, looksPanesUpByTheirExactRawValueOnly)
{
    EXPECT_EQ(SettingsPanes::fromRawValue("voice"), SettingsPane::voice);
    EXPECT_EQ(SettingsPanes::title(SettingsPane::voice), "Dictation");
    EXPECT_EQ(SettingsPanes::fromRawValue("private"), SettingsPane::privacy);
    EXPECT_EQ(SettingsPanes::fromRawValue("Voice"), std::nullopt);
    EXPECT_EQ(SettingsPanes::fromRawValue("Dictation"), std::nullopt);
    EXPECT_EQ(SettingsPanes::fromRawValue(""), std::nullopt);
    std::vector<SettingsPane> sidebar;
    for (const auto& group : SettingsPanes::sidebarGroups())
        sidebar.insert(sidebar.end(), group.begin(), group.end());
    EXPECT_EQ(sidebar, std::vector<SettingsPane>(SettingsPanes::all.begin(), SettingsPanes::all.end()));
}

TEST(PaneChoicesTextsTest, tellsAnEditedPromptByItsExactText)
{
    Settings settings;
    EXPECT_FALSE(PromptKinds::anyEdited(settings));
    settings.summaryPrompt += " ";
    EXPECT_TRUE(PromptKinds::isEdited(PromptKind::summary, settings));
    EXPECT_FALSE(PromptKinds::isEdited(PromptKind::screenshot, settings));
    EXPECT_TRUE(PromptKinds::anyEdited(settings));
    settings.summaryPrompt = std::string(Settings::defaultSummaryPrompt);
    settings.summaryThinking = false; // the switch does not count
    EXPECT_FALSE(PromptKinds::anyEdited(settings));
}

TEST(PaneChoicesTextsTest, recordsKeysInTheStoredKeyCodeAndModifierForm)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<Hotkey> expected;
    };
    const std::vector<Case> cases{
        {Qt::Key_N, Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier, Hotkey::defaultNote},
        {Qt::Key_M, Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier, Hotkey::defaultMark},
        {Qt::Key_F, Qt::ControlModifier | Qt::AltModifier, Hotkey{3, 2048 + 4096}},
        {Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, Hotkey{49, 512 + 4096}},
        {Qt::Key_F5, Qt::MetaModifier, Hotkey{96, 256}},
        {Qt::Key_N, Qt::NoModifier, std::nullopt},      // no modifier: no global shortcut
        {Qt::Key_N, Qt::ShiftModifier, std::nullopt},   // shift alone is typing
        {Qt::Key_Control, Qt::ControlModifier, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotkeyKeys::fromKey(c.key, c.modifiers), c.expected) << c.key;
    // The keysym X reports wins over the Qt key (a lower-case letter, or a layout Qt names otherwise).
    EXPECT_EQ(HotkeyKeys::fromKey(0, Qt::ControlModifier, 'n'), (Hotkey{45, 4096}));
    EXPECT_EQ(HotkeyKeys::fromKey(Qt::Key_Z, Qt::ControlModifier, 'y'), (Hotkey{16, 4096}));
    EXPECT_EQ(HotkeyKeys::text(Hotkey::defaultSearch).toStdString(), "Ctrl+Alt+Super+F");
    EXPECT_EQ(HotkeyKeys::text(Hotkey{200, 4096}).toStdString(), "Ctrl+Key 200");
}

} // namespace
