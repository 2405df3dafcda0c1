#pragma once

#include "app/shell/GlobalShortcuts.h"
#include "core/settings/Hotkey.h"

#include <optional>
#include <string_view>

namespace quillmere {

class SettingsStore;
struct Settings;

// The one way a global shortcut is set: a recorder row whose change writes the settings' hot key
// (an explicit none when cleared), which the application then grabs.
struct HotkeyRow {
    enum class Action { markMoment, recordVoiceNote, newNote, search };

    Action action;
    std::string_view label;
    std::string_view footer;

    static const HotkeyRow& of(Action action);
    // The name the application registers the shortcut under ("markMoment", …).
    std::string_view shortcutName() const;
    // What the row says under the recorder when its shortcut could not be registered; empty when it was.
    static std::string_view registrationProblem(GlobalShortcuts::Registration registration);
    std::optional<Hotkey> Settings::*field() const;
    std::optional<Hotkey> current(const Settings& settings) const;
    // Without a store nothing changes; the store saves only a real change.
    void store(SettingsStore* store, std::optional<Hotkey> hotkey) const;
};

} // namespace quillmere
