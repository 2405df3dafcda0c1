#pragma once

#include "core/settings/Hotkey.h"

#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

// What the shortcut recorder reads and shows: a pressed key in the settings' stored form, through the
// application's table of stored key codes and X keysyms (app/shell/ShortcutKeys).
namespace quillmere::HotkeyKeys {

// A key with its modifiers as the settings store it. `keysym` is the X keysym of the press when the
// platform reports one (0 otherwise, when the Qt key stands in for it). Nothing for a key the table
// does not know, or without Ctrl, Alt or Super (Shift alone is typing).
std::optional<Hotkey> fromKey(int key, Qt::KeyboardModifiers modifiers, std::uint32_t keysym = 0);
// "Ctrl+Alt+Super+M"; a key code the table does not know shows as "Key <code>".
QString text(const Hotkey& hotkey);

} // namespace quillmere::HotkeyKeys
