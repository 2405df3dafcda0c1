#pragma once

#include <cstdint>

namespace quillmere {

// A global shortcut as stored in the settings: a macOS virtual key code (ANSI key positions) and a
// Carbon modifier mask (command 256, shift 512, option 2048, control 4096, added up). The
// application maps it to X keysyms and modifiers.
struct Hotkey {
    std::int64_t keyCode = 0;
    std::int64_t modifiers = 0;

    // Command + option + control with M, V, N and F.
    static const Hotkey defaultMark;
    static const Hotkey defaultVoice;
    static const Hotkey defaultNote;
    static const Hotkey defaultSearch;

    friend bool operator==(const Hotkey&, const Hotkey&) = default;
};

inline constexpr Hotkey Hotkey::defaultMark{46, 6400};
inline constexpr Hotkey Hotkey::defaultVoice{9, 6400};
inline constexpr Hotkey Hotkey::defaultNote{45, 6400};
inline constexpr Hotkey Hotkey::defaultSearch{3, 6400};

} // namespace quillmere
