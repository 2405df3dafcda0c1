#pragma once

#include "app/shell/AppStatus.h"
#include "core/settings/Hotkey.h"

#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// The tray menu and the tray icon's state, computed from the app model's state.
namespace MenuContent {

enum class Action {
    none, // a plain text line or a separator
    finishSetup,
    retryFailed,
    pauseOneHour,
    pauseUntilTomorrow,
    resume,
    newNote,
    speakNote,
    openMeetingNotes,
    openOverview,
    settings,
    quit,
};

struct Item {
    enum class Kind { text, separator, action };
    Kind kind = Kind::text;
    std::string text;
    Action action = Action::none;
    // A tray menu acts on no key of the application's own, so the only key an item shows is the global
    // shortcut that does the same from anywhere, beside its text.
    std::optional<Hotkey> globalShortcut;

    friend bool operator==(const Item&, const Item&) = default;
};

enum class IconFlash { camera, star, warning };

struct State {
    std::string statusText;
    AppStatus::Kind status = AppStatus::Kind::tracking;
    bool setupPending = false;
    long long pendingAnalyses = 0;
    long long failedAnalyses = 0;
    bool pauseInForce = false;
    bool dictating = false;
    bool meetingInProgress = false;
    std::optional<IconFlash> flash;
    // The global shortcuts of "New Note" and "Speak a Note", while they are registered.
    std::optional<Hotkey> newNoteShortcut;
    std::optional<Hotkey> voiceNoteShortcut;
};

std::vector<Item> items(const State& state);

// The state symbol: a flash first, then dictation, a pause or pending setup, else the clock.
// One of "camera.fill", "star.fill", "exclamationmark.triangle.fill", "mic.fill", "pause.circle",
// "clock.arrow.circlepath".
std::string symbol(const State& state);

// "1 screenshot pending analysis", "2 screenshots pending analysis"; "1 analysis failed", "3 analyses failed".
std::string pendingText(long long count);
std::string failedText(long long count);

} // namespace MenuContent

} // namespace quillmere
