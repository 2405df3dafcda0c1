#include "app/settings/HotkeyKeys.h"

#include "app/shell/ShortcutKeys.h"

#include <array>

namespace quillmere::HotkeyKeys {

namespace {

struct Special {
    int qtKey;
    std::uint32_t keysym;
    const char* name;
};

// Keys outside Latin-1, where Qt's key numbers and X keysyms differ.
constexpr std::array specials{
    Special{Qt::Key_Return, 0xff0d, "Return"},  Special{Qt::Key_Tab, 0xff09, "Tab"},
    Special{Qt::Key_Backspace, 0xff08, "Backspace"}, Special{Qt::Key_Escape, 0xff1b, "Esc"},
    Special{Qt::Key_Delete, 0xffff, "Delete"},  Special{Qt::Key_Insert, 0xff63, "Insert"},
    Special{Qt::Key_Home, 0xff50, "Home"},      Special{Qt::Key_End, 0xff57, "End"},
    Special{Qt::Key_PageUp, 0xff55, "Page Up"}, Special{Qt::Key_PageDown, 0xff56, "Page Down"},
    Special{Qt::Key_Left, 0xff51, "Left"},      Special{Qt::Key_Up, 0xff52, "Up"},
    Special{Qt::Key_Right, 0xff53, "Right"},    Special{Qt::Key_Down, 0xff54, "Down"},
    Special{Qt::Key_F1, 0xffbe, "F1"},          Special{Qt::Key_F2, 0xffbf, "F2"},
    Special{Qt::Key_F3, 0xffc0, "F3"},          Special{Qt::Key_F4, 0xffc1, "F4"},
    Special{Qt::Key_F5, 0xffc2, "F5"},          Special{Qt::Key_F6, 0xffc3, "F6"},
    Special{Qt::Key_F7, 0xffc4, "F7"},          Special{Qt::Key_F8, 0xffc5, "F8"},
    Special{Qt::Key_F9, 0xffc6, "F9"},          Special{Qt::Key_F10, 0xffc7, "F10"},
    Special{Qt::Key_F11, 0xffc8, "F11"},        Special{Qt::Key_F12, 0xffc9, "F12"},
};

std::optional<std::uint32_t> keysymOf(int key)
{
    // Qt numbers the printable Latin-1 keys as X does (letters upper-case, which the table reads alike).
    if (key > 0x20 && key < 0x100)
        return static_cast<std::uint32_t>(key);
    if (key == Qt::Key_Space)
        return 0x20;
    for (const Special& special : specials) {
        if (special.qtKey == key)
            return special.keysym;
    }
    return std::nullopt;
}

QString keyName(std::uint32_t keysym)
{
    if (keysym == 0x20)
        return "Space";
    if (keysym > 0x20 && keysym < 0x100)
        return QString(QChar(keysym)).toUpper();
    for (const Special& special : specials) {
        if (special.keysym == keysym)
            return special.name;
    }
    return {};
}

} // namespace

std::optional<Hotkey> fromKey(int key, Qt::KeyboardModifiers modifiers, std::uint32_t keysym)
{
    unsigned held = 0;
    if (modifiers & Qt::MetaModifier)
        held |= ShortcutKeys::super;
    if (modifiers & Qt::AltModifier)
        held |= ShortcutKeys::alt;
    if (modifiers & Qt::ControlModifier)
        held |= ShortcutKeys::control;
    if (held == 0)
        return std::nullopt;
    if (modifiers & Qt::ShiftModifier)
        held |= ShortcutKeys::shift;
    const std::optional<std::uint32_t> pressed = keysym != 0 ? std::optional(keysym) : keysymOf(key);
    if (!pressed)
        return std::nullopt;
    const std::optional<std::int64_t> code = ShortcutKeys::keyCode(*pressed);
    if (!code)
        return std::nullopt;
    return Hotkey{*code, ShortcutKeys::carbonMask(held)};
}

QString text(const Hotkey& hotkey)
{
    const unsigned held = ShortcutKeys::modifiers(hotkey.modifiers);
    QString result;
    if (held & ShortcutKeys::control)
        result += "Ctrl+";
    if (held & ShortcutKeys::alt)
        result += "Alt+";
    if (held & ShortcutKeys::shift)
        result += "Shift+";
    if (held & ShortcutKeys::super)
        result += "Super+";
    const auto keysym = ShortcutKeys::keysym(hotkey.keyCode);
    const QString name = keysym ? keyName(*keysym) : QString();
    return result + (name.isEmpty() ? "Key " + QString::number(hotkey.keyCode) : name);
}

} // namespace quillmere::HotkeyKeys
