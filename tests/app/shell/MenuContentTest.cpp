#include "app/shell/MenuContent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::MenuContent;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

// The menu as lines: "-" for a separator, "[text]" for a plain line, the title for an item.
std::vector<std::string> lines(const State& state)
{
    std::vector<std::string> out;
    for (const Item& item : items(state)) {
        if (item.kind == Item::Kind::separator)
            out.emplace_back("-");
        else if (item.kind == Item::Kind::text)
            out.push_back("[" + item.text + "]");
        else
            out.push_back(item.text);
    }
    return out;
}

State tracking()
{
    State state;
    state.statusText = "Tracking";
    return state;
}

TEST(MenuContentTest, holdsOnlyFinishSetupSettingsAndQuitWhileSetupIsPending)
{
    State state = tracking();
    state.statusText = "Setup not finished";
    state.status = AppStatus::Kind::setupNotFinished;
    state.setupPending = true;
    state.pendingAnalyses = 3;
    EXPECT_THAT(lines(state), ElementsAre("[Setup not finished]", "-", "Finish Setup…", "-", "Settings…", "-", "Quit"));
}

TEST(MenuContentTest, showsThePauseItemsAndTheWayInWhileTracking)
{
    EXPECT_THAT(lines(tracking()),
                ElementsAre("[Tracking]", "-", "Pause for 1 hour", "Pause until tomorrow", "-", "New Note",
                            "Speak a Note", "Open daily overview", "-", "Settings…", "-", "Quit"));
}

TEST(MenuContentTest, countsPendingAndFailedAnalysesAndOffersARetry)
{
    struct Case {
        long long pending;
        long long failed;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {0, 0, {}},
        {1, 0, {"[1 screenshot pending analysis]"}},
        {2, 0, {"[2 screenshots pending analysis]"}},
        {0, 1, {"[1 analysis failed]", "Retry failed"}},
        {12, 3, {"[12 screenshots pending analysis]", "[3 analyses failed]", "Retry failed"}},
    };
    for (const Case& each : cases) {
        State state = tracking();
        state.pendingAnalyses = each.pending;
        state.failedAnalyses = each.failed;
        const auto menu = lines(state);
        const std::vector<std::string> between(menu.begin() + 1, menu.begin() + 1 + long(each.expected.size()));
        EXPECT_EQ(between, each.expected) << each.pending << " pending, " << each.failed << " failed";
        EXPECT_EQ(menu[1 + each.expected.size()], "-");
    }
}

TEST(MenuContentTest, offersResumeInsteadOfPausingWhileAPauseIsInForce)
{
    State state = tracking();
    state.pauseInForce = true;
    EXPECT_THAT(lines(state), Contains("Resume"));
    EXPECT_THAT(lines(state), Not(Contains("Pause for 1 hour")));
}

TEST(MenuContentTest, showsTheMeetingAndDictationItemsOnlyWhileTheyApply)
{
    State state = tracking();
    state.meetingInProgress = true;
    state.dictating = true;
    EXPECT_THAT(lines(state), Contains("Open Notes for Meeting"));
    EXPECT_THAT(lines(state), Contains("Stop Dictation"));
    EXPECT_THAT(lines(tracking()), Not(Contains("Open Notes for Meeting")));
}

TEST(MenuContentTest, endsWithSettingsAndQuitWithoutKeysATrayMenuCannotTake)
{
    const auto menu = items(tracking());
    EXPECT_EQ(menu[menu.size() - 3].action, Action::settings);
    EXPECT_EQ(menu.back().action, Action::quit);
    EXPECT_EQ(menu.back().globalShortcut, std::nullopt);
    EXPECT_EQ(menu[menu.size() - 3].globalShortcut, std::nullopt);
}

TEST(MenuContentTest, showsTheGlobalShortcutsOfNewNoteAndSpeakANoteBesideThem)
{
    State state = tracking();
    state.newNoteShortcut = Hotkey::defaultNote;
    state.voiceNoteShortcut = Hotkey::defaultVoice;
    std::map<std::string, std::optional<Hotkey>> shown;
    for (const Item& item : items(state))
        if (item.kind == Item::Kind::action)
            shown[item.text] = item.globalShortcut;
    EXPECT_EQ(shown.at("New Note"), Hotkey::defaultNote);
    EXPECT_EQ(shown.at("Speak a Note"), Hotkey::defaultVoice);
    EXPECT_EQ(shown.at("Open daily overview"), std::nullopt);

    state.dictating = true;
    state.newNoteShortcut.reset();
    for (const Item& item : items(state)) {
        if (item.action == Action::speakNote) {
            EXPECT_EQ(item.text, "Stop Dictation");
            EXPECT_EQ(item.globalShortcut, Hotkey::defaultVoice);
        }
        if (item.action == Action::newNote) {
            EXPECT_EQ(item.globalShortcut, std::nullopt);
        }
    }
}

TEST(MenuContentTest, picksTheIconSymbolFlashFirstThenDictationThenPause)
{
    struct Case {
        std::optional<IconFlash> flash;
        bool dictating;
        AppStatus::Kind status;
        bool setupPending;
        std::string symbol;
    };
    const std::vector<Case> cases{
        {IconFlash::camera, true, AppStatus::Kind::paused, false, "camera.fill"},
        {IconFlash::star, false, AppStatus::Kind::tracking, false, "star.fill"},
        {IconFlash::warning, false, AppStatus::Kind::tracking, false, "exclamationmark.triangle.fill"},
        {std::nullopt, true, AppStatus::Kind::paused, false, "mic.fill"},
        {std::nullopt, false, AppStatus::Kind::paused, false, "pause.circle"},
        {std::nullopt, false, AppStatus::Kind::setupNotFinished, true, "pause.circle"},
        {std::nullopt, false, AppStatus::Kind::tracking, false, "clock.arrow.circlepath"},
        {std::nullopt, false, AppStatus::Kind::dataDirectoryInUse, false, "clock.arrow.circlepath"},
    };
    for (const Case& each : cases) {
        State state = tracking();
        state.flash = each.flash;
        state.dictating = each.dictating;
        state.status = each.status;
        state.setupPending = each.setupPending;
        EXPECT_EQ(symbol(state), each.symbol);
    }
}

} // namespace
