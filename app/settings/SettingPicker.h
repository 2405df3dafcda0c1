#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

class SettingsStore;
struct Settings;

// One pop-up picker of a whole-number setting in the Activity and Screenshots panes: its fixed
// choices, with a stored value outside them kept as an extra entry, and the entry texts.
struct SettingPicker {
    enum class Unit { minutes, seconds, pixels };

    std::string_view label;
    std::int64_t Settings::*field;
    const std::vector<std::int64_t>* fixed;
    Unit unit;

    static const SettingPicker idleThreshold;
    static const SettingPicker switchDelay;
    static const SettingPicker captureInterval;
    static const SettingPicker imageEdge;

    std::int64_t current(const Settings& settings) const { return settings.*field; }
    std::vector<std::int64_t> choices(const Settings& settings) const;
    std::string entryText(std::int64_t value) const;
    // Stores the value; the store saves only a real change.
    void choose(SettingsStore& store, std::int64_t value) const;
};

} // namespace quillmere
