#pragma once

#include "core/settings/Hotkey.h"

#include <QString>
#include <Qt>

#include <optional>

namespace quillmere::HotkeyKeys {

// A Qt key with its modifiers as the settings store it (macOS key code of the key's position, Carbon
// modifier mask: Super is command, Alt option, Ctrl control). Nothing for a key without a code, or
// without Ctrl, Alt or Super.
std::optional<Hotkey> fromKey(int key, Qt::KeyboardModifiers modifiers);
// "Ctrl+Alt+Super+M"; an unknown key code shows as "Key <code>".
QString text(const Hotkey& hotkey);

} // namespace quillmere::HotkeyKeys
