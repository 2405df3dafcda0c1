#pragma once

#include "core/base/Time.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// The one-line state of the application shown first in its menu, and what decides it.
struct AppStatus {
    enum class Kind {
        paused,
        missingPermission,
        tracking,
        dataDirectoryNotWritable,
        dataDirectoryInUse,
        setupNotFinished,
        settingsUnreadable,
        screenshotsNotStored,
        writeNotSaved,
    };

    static constexpr std::string_view settingsUnreadableText =
        "Quillmere cannot read its settings, so it takes no screenshots and sends nothing to the model until they "
        "are repaired in Settings.";
    // The same for the tray's status line, which must stay narrow; the whole story is in Settings.
    static constexpr std::string_view settingsUnreadableMenuText = "Settings file unreadable: no screenshots";

    // The inputs, as the app model holds them.
    struct Inputs {
        bool dataDirectoryInUse = false;
        bool startupFailed = false;
        bool setupPending = false;
        bool accessibilityGranted = true;
        bool screenRecordingGranted = true;
        std::optional<Instant> pauseEnd; // only while it lies in the future
        bool settingsUnreadable = false;
        // Why the latest capture could not store its picture, naming the folder; none once one was stored.
        std::optional<std::string> screenshotStorageFailure = std::nullopt;
        // What keeps a write the person made from landing, or where the latest one given up was set aside.
        std::optional<std::string> unsavedWrite = std::nullopt;
    };

    Kind kind = Kind::tracking;
    std::optional<Instant> pausedUntil; // for paused
    std::string permission;             // for missingPermission
    std::string storageFailure;         // for screenshotsNotStored
    std::string unsavedWrite;           // for writeNotSaved

    // The first rule that holds: in use, a start-up failure, setup pending, a settings file that cannot
    // be read, Accessibility missing, Screen Recording missing, a pause in force, a write of the person's
    // not saved, screenshots that cannot be stored, else tracking.
    static AppStatus of(const Inputs& inputs);

    // "Screenshots cannot be stored: " and why; the tray's status line and the Storage pane say it.
    static std::string screenshotsNotStoredText(const std::string& failure);
    // "Not saved: " and what keeps the write from landing, as the overview says it too.
    static std::string writeNotSavedText(const std::string& failure);

    // "Tracking", "Paused until 14:05", …; `shortTime` is the pause end in the user's short time style.
    std::string menuText(const std::string& shortTime = {}) const;

    friend bool operator==(const AppStatus&, const AppStatus&) = default;
};

} // namespace quillmere
