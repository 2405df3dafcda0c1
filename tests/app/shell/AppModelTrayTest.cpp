// What each item of the tray menu does, with and without a meeting: the windows it asks for and the
// state it changes.
#include "app/shell/AppModel.h"

#include "core/settings/SettingsStore.h"
#include "tests/app/shell/AppModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using Action = MenuContent::Action;

namespace {

enum class Meeting { none, running, justEnded };

struct TrayCase {
    const char* name;
    Meeting meeting;
    Action action;
    // With "M" standing for the meeting's id.
    std::vector<std::string> noteCalls;
    std::vector<std::string> shellCalls;
    std::function<bool(AppModel&)> holds = [](AppModel&) { return true; };
    friend void PrintTo(const TrayCase& tray, std::ostream* out) { *out << tray.name; }
};

class AppModelTrayTest : public AppModelFixture, public ::testing::WithParamInterface<TrayCase> {
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        writeSettingsFile();
        platform->systemAccess.display = false;
        platform->offersNoteWindows = true;
    }

    bool advanceUntil(const std::function<bool()>& done)
    {
        return settleUntil([&] {
            platform->loop.advance(1.0);
            return done();
        });
    }

    // Teams' use of the microphone makes a meeting; its end leaves it in its grace period.
    std::optional<std::int64_t> meet(AppModel& app, Meeting meeting)
    {
        if (meeting == Meeting::none)
            return std::nullopt;
        platform->desktop.audio.set({{"com.microsoft.teams2", true}});
        if (!advanceUntil([&] { return app.currentMeetingId().has_value(); }))
            return std::nullopt;
        const std::int64_t id = *app.currentMeetingId();
        if (meeting == Meeting::justEnded) {
            platform->desktop.audio.set({});
            if (!advanceUntil([&] { return !app.currentMeetingId().has_value(); }))
                return std::nullopt;
        }
        return id;
    }

    static std::vector<std::string> withMeeting(std::vector<std::string> calls, std::optional<std::int64_t> id)
    {
        for (std::string& call : calls)
            if (const auto at = call.find(" M"); at != std::string::npos && id)
                call.replace(at, 2, " " + std::to_string(*id));
        return calls;
    }
};

TEST_P(AppModelTrayTest, eachTrayItemDoesWhatItSays)
{
    const TrayCase& tray = GetParam();
    AppModel& app = start({.manual = false});
    RecordingShell shell;
    app.registerWindowActions(shell);
    const auto meetingId = meet(app, tray.meeting);
    ASSERT_EQ(meetingId.has_value(), tray.meeting != Meeting::none);
    platform->noteWindows->calls.clear();

    app.perform(tray.action);

    EXPECT_EQ(platform->noteWindows->calls, withMeeting(tray.noteCalls, meetingId));
    EXPECT_EQ(shell.calls, tray.shellCalls);
    EXPECT_TRUE(tray.holds(app));
}

INSTANTIATE_TEST_SUITE_P(
    Items, AppModelTrayTest,
    ::testing::Values(
        TrayCase{"newNote", Meeting::none, Action::newNote, {"new note"}, {}},
        // The tray's note stands alone during a call and just after it: the meeting's notes have their own item.
        TrayCase{"newNoteDuringAMeeting", Meeting::running, Action::newNote, {"new note"}, {}},
        TrayCase{"newNoteJustAfterAMeeting", Meeting::justEnded, Action::newNote, {"new note"}, {}},
        TrayCase{"openNotesForMeeting", Meeting::running, Action::openMeetingNotes, {"open meeting M, activating"}, {}},
        TrayCase{"openDailyOverview", Meeting::none, Action::openOverview, {}, {"open overview"}},
        TrayCase{"settings", Meeting::none, Action::settings, {}, {"open settings"}},
        TrayCase{"pauseForOneHour", Meeting::none, Action::pauseOneHour, {}, {},
                 [](AppModel& app) { return app.currentPauseEnd().has_value(); }},
        // A pause ends the running meeting, whose open notes then show its end.
        TrayCase{"pauseUntilTomorrow", Meeting::running, Action::pauseUntilTomorrow, {"refresh meeting M"}, {},
                 [](AppModel& app) { return app.currentPauseEnd().has_value() && !app.currentMeetingId(); }},
        TrayCase{"resume", Meeting::none, Action::resume, {}, {},
                 [](AppModel& app) { return !app.currentPauseEnd().has_value(); }},
        TrayCase{"quit", Meeting::none, Action::quit, {}, {}, [](AppModel& app) { return app.isQuitting(); }}),
    [](const ::testing::TestParamInfo<TrayCase>& info) { return std::string(info.param.name); });

TEST_F(AppModelTrayTest, theNewNoteShortcutOutsideANoteWindowOpensTheNotesOfTheMeetingJustEnded)
{
    AppModel& app = start({.manual = false});
    const auto meetingId = meet(app, Meeting::justEnded);
    ASSERT_TRUE(meetingId);
    platform->noteWindows->calls.clear();
    ASSERT_TRUE(platform->shortcuts.press("newNote"));
    EXPECT_EQ(platform->noteWindows->calls,
              withMeeting({"open meeting M, activating", "return of meeting M to none", "cursor to the end of meeting M"},
                          meetingId));
}

TEST_F(AppModelTrayTest, theMenuShowsTheShortcutsOfNewNoteAndSpeakANoteOnlyWhileTheyAreRegistered)
{
    platform->shortcuts.takenByOthers = {Hotkey::defaultVoice};
    AppModel& app = start({.manual = false});
    const auto state = app.menuState();
    EXPECT_EQ(state.newNoteShortcut, Hotkey::defaultNote);
    EXPECT_EQ(state.voiceNoteShortcut, std::nullopt);
}

} // namespace
