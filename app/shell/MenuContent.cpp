#include "app/shell/MenuContent.h"

namespace quillmere::MenuContent {

namespace {

Item text(std::string line)
{
    return {Item::Kind::text, std::move(line), Action::none, std::nullopt};
}

Item separator()
{
    return {Item::Kind::separator, {}, Action::none, std::nullopt};
}

Item action(std::string title, Action what)
{
    return {Item::Kind::action, std::move(title), what, std::nullopt};
}

Item globalAction(std::string title, Action what, std::optional<Hotkey> globalShortcut)
{
    return {Item::Kind::action, std::move(title), what, globalShortcut};
}

} // namespace

std::string pendingText(long long count)
{
    return count == 1 ? "1 screenshot pending analysis" : std::to_string(count) + " screenshots pending analysis";
}

std::string failedText(long long count)
{
    return count == 1 ? "1 analysis failed" : std::to_string(count) + " analyses failed";
}

std::vector<Item> items(const State& state)
{
    std::vector<Item> menu{text(state.statusText)};
    if (state.setupPending) {
        menu.push_back(separator());
        menu.push_back(action("Finish Setup…", Action::finishSetup));
    } else {
        if (state.pendingAnalyses >= 1)
            menu.push_back(text(pendingText(state.pendingAnalyses)));
        if (state.failedAnalyses >= 1) {
            menu.push_back(text(failedText(state.failedAnalyses)));
            menu.push_back(action("Retry failed", Action::retryFailed));
        }
        menu.push_back(separator());
        if (state.pauseInForce) {
            menu.push_back(action("Resume", Action::resume));
        } else {
            menu.push_back(action("Pause for 1 hour", Action::pauseOneHour));
            menu.push_back(action("Pause until tomorrow", Action::pauseUntilTomorrow));
        }
        menu.push_back(separator());
        menu.push_back(globalAction("New Note", Action::newNote, state.newNoteShortcut));
        menu.push_back(globalAction(state.dictating ? "Stop Dictation" : "Speak a Note", Action::speakNote,
                                    state.voiceNoteShortcut));
        if (state.meetingInProgress)
            menu.push_back(action("Open Notes for Meeting", Action::openMeetingNotes));
        menu.push_back(action("Open daily overview", Action::openOverview));
    }
    menu.push_back(separator());
    menu.push_back(action("Settings…", Action::settings));
    menu.push_back(separator());
    menu.push_back(action("Quit", Action::quit));
    return menu;
}

std::string symbol(const State& state)
{
    if (state.flash) {
        switch (*state.flash) {
        case IconFlash::camera: return "camera.fill";
        case IconFlash::star: return "star.fill";
        case IconFlash::warning: return "exclamationmark.triangle.fill";
        }
    }
    if (state.dictating)
        return "mic.fill";
    if (state.status == AppStatus::Kind::paused || state.setupPending)
        return "pause.circle";
    return "clock.arrow.circlepath";
}

} // namespace quillmere::MenuContent
