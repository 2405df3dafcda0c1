#pragma once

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
    std::optional<Hotkey> Settings::*field() const;
    std::optional<Hotkey> current(const Settings& settings) const;
    // Without a store nothing changes; the store saves only a real change.
    void store(SettingsStore* store, std::optional<Hotkey> hotkey) const;
};

} // namespace quillmere
