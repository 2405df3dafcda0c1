#include "app/settings/HotkeyKeys.h"

#include <array>
#include <cstdint>

namespace quillmere::HotkeyKeys {

namespace {

struct Key {
    int qtKey;
    std::int64_t code;
    const char* name;
};

constexpr std::int64_t command = 256;
constexpr std::int64_t shift = 512;
constexpr std::int64_t option = 2048;
constexpr std::int64_t control = 4096;

// The positions of the ANSI keyboard that the stored codes name.
constexpr std::array keys{
    Key{Qt::Key_A, 0, "A"},   Key{Qt::Key_S, 1, "S"},   Key{Qt::Key_D, 2, "D"},   Key{Qt::Key_F, 3, "F"},
    Key{Qt::Key_H, 4, "H"},   Key{Qt::Key_G, 5, "G"},   Key{Qt::Key_Z, 6, "Z"},   Key{Qt::Key_X, 7, "X"},
    Key{Qt::Key_C, 8, "C"},   Key{Qt::Key_V, 9, "V"},   Key{Qt::Key_B, 11, "B"},  Key{Qt::Key_Q, 12, "Q"},
    Key{Qt::Key_W, 13, "W"},  Key{Qt::Key_E, 14, "E"},  Key{Qt::Key_R, 15, "R"},  Key{Qt::Key_Y, 16, "Y"},
    Key{Qt::Key_T, 17, "T"},  Key{Qt::Key_1, 18, "1"},  Key{Qt::Key_2, 19, "2"},  Key{Qt::Key_3, 20, "3"},
    Key{Qt::Key_4, 21, "4"},  Key{Qt::Key_6, 22, "6"},  Key{Qt::Key_5, 23, "5"},  Key{Qt::Key_Equal, 24, "="},
    Key{Qt::Key_9, 25, "9"},  Key{Qt::Key_7, 26, "7"},  Key{Qt::Key_Minus, 27, "-"}, Key{Qt::Key_8, 28, "8"},
    Key{Qt::Key_0, 29, "0"},  Key{Qt::Key_BracketRight, 30, "]"}, Key{Qt::Key_O, 31, "O"},
    Key{Qt::Key_U, 32, "U"},  Key{Qt::Key_BracketLeft, 33, "["}, Key{Qt::Key_I, 34, "I"},
    Key{Qt::Key_P, 35, "P"},  Key{Qt::Key_Return, 36, "Return"}, Key{Qt::Key_L, 37, "L"},
    Key{Qt::Key_J, 38, "J"},  Key{Qt::Key_Apostrophe, 39, "'"}, Key{Qt::Key_K, 40, "K"},
    Key{Qt::Key_Semicolon, 41, ";"}, Key{Qt::Key_Backslash, 42, "\\"}, Key{Qt::Key_Comma, 43, ","},
    Key{Qt::Key_Slash, 44, "/"}, Key{Qt::Key_N, 45, "N"}, Key{Qt::Key_M, 46, "M"}, Key{Qt::Key_Period, 47, "."},
    Key{Qt::Key_Tab, 48, "Tab"}, Key{Qt::Key_Space, 49, "Space"}, Key{Qt::Key_QuoteLeft, 50, "`"},
    Key{Qt::Key_Backspace, 51, "Backspace"}, Key{Qt::Key_Escape, 53, "Esc"},
    Key{Qt::Key_F5, 96, "F5"}, Key{Qt::Key_F6, 97, "F6"}, Key{Qt::Key_F7, 98, "F7"}, Key{Qt::Key_F3, 99, "F3"},
    Key{Qt::Key_F8, 100, "F8"}, Key{Qt::Key_F9, 101, "F9"}, Key{Qt::Key_F11, 103, "F11"},
    Key{Qt::Key_F10, 109, "F10"}, Key{Qt::Key_F12, 111, "F12"}, Key{Qt::Key_Home, 115, "Home"},
    Key{Qt::Key_PageUp, 116, "Page Up"}, Key{Qt::Key_Delete, 117, "Delete"}, Key{Qt::Key_F4, 118, "F4"},
    Key{Qt::Key_End, 119, "End"}, Key{Qt::Key_F2, 120, "F2"}, Key{Qt::Key_PageDown, 121, "Page Down"},
    Key{Qt::Key_F1, 122, "F1"}, Key{Qt::Key_Left, 123, "Left"}, Key{Qt::Key_Right, 124, "Right"},
    Key{Qt::Key_Down, 125, "Down"}, Key{Qt::Key_Up, 126, "Up"},
};

} // namespace

std::optional<Hotkey> fromKey(int key, Qt::KeyboardModifiers modifiers)
{
    std::int64_t mask = 0;
    if (modifiers & Qt::MetaModifier)
        mask |= command;
    if (modifiers & Qt::AltModifier)
        mask |= option;
    if (modifiers & Qt::ControlModifier)
        mask |= control;
    if (mask == 0)
        return std::nullopt;
    if (modifiers & Qt::ShiftModifier)
        mask |= shift;
    for (const Key& entry : keys) {
        if (entry.qtKey == key)
            return Hotkey{entry.code, mask};
    }
    return std::nullopt;
}

QString text(const Hotkey& hotkey)
{
    QString result;
    if (hotkey.modifiers & control)
        result += "Ctrl+";
    if (hotkey.modifiers & option)
        result += "Alt+";
    if (hotkey.modifiers & shift)
        result += "Shift+";
    if (hotkey.modifiers & command)
        result += "Super+";
    for (const Key& entry : keys) {
        if (entry.code == hotkey.keyCode)
            return result + QString::fromLatin1(entry.name);
    }
    return result + "Key " + QString::number(hotkey.keyCode);
}

} // namespace quillmere::HotkeyKeys
