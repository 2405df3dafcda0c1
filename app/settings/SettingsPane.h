#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace quillmere {

// The twelve panes of the settings window, in sidebar order. The stored text ("settings.pane") is the
// raw value, which for the dictation pane ("voice") differs from its title.
enum class SettingsPane {
    general,
    activity,
    screenshots,
    marked,
    voice,
    notes,
    webClips,
    model,
    prompts,
    privacy, // raw value "private"
    permissions,
    storage,
};

namespace SettingsPanes {

inline constexpr std::string_view defaultsKey = "settings.pane";

inline constexpr std::array all{SettingsPane::general,  SettingsPane::activity, SettingsPane::screenshots,
                                SettingsPane::marked,   SettingsPane::voice,    SettingsPane::notes,
                                SettingsPane::webClips, SettingsPane::model,    SettingsPane::prompts,
                                SettingsPane::privacy,  SettingsPane::permissions, SettingsPane::storage};

std::string_view rawValue(SettingsPane pane);
// The exact raw value (case-sensitive) names a pane; any other text none.
std::optional<SettingsPane> fromRawValue(std::string_view text);
std::string_view title(SettingsPane pane);
// The symbol of the pane's tile (SymbolIcon's names).
std::string_view symbol(SettingsPane pane);
// The tile's colour as "#rrggbb".
std::string_view tint(SettingsPane pane);
std::string_view summary(SettingsPane pane);
// The four groups of the sidebar, each in its order.
const std::vector<std::vector<SettingsPane>>& sidebarGroups();

} // namespace SettingsPanes

} // namespace quillmere
