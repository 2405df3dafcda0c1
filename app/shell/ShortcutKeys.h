#pragma once

#include <cstdint>
#include <optional>

// The keys of the global shortcuts as the settings store them (macOS virtual key codes of the ANSI
// layout and Carbon modifier masks, so that settings files move between machines) and as X names them
// (keysyms and the four modifiers a shortcut may hold). Pure functions, for any thread.
namespace quillmere::ShortcutKeys {

// The modifiers of a shortcut on X, added up.
enum Modifier : unsigned {
    shift = 1,
    control = 2,
    alt = 4,
    super = 8,
};

// The bits of a Carbon modifier mask; other bits (caps lock among them) are ignored.
inline constexpr std::int64_t commandMask = 256;
inline constexpr std::int64_t shiftMask = 512;
inline constexpr std::int64_t optionMask = 2048;
inline constexpr std::int64_t controlMask = 4096;

// The X keysym of a stored key code: letters as their lower-case keysym; nothing for a code without a
// key of its own on a PC keyboard.
std::optional<std::uint32_t> keysym(std::int64_t keyCode);
// The stored key code of a keysym, upper- and lower-case letters alike; nothing for a key the table
// does not know.
std::optional<std::int64_t> keyCode(std::uint32_t keysym);

// command → super, option → alt, control → control, shift → shift.
unsigned modifiers(std::int64_t carbonMask);
std::int64_t carbonMask(unsigned modifiers);

} // namespace quillmere::ShortcutKeys
