#pragma once

#include "core/base/MainLoop.h"
#include "linux/x11/XcbConnection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace quillmere {

// Global shortcuts on X: passive grabs of a key with its modifiers on the root window, also with Caps
// Lock and Num Lock on, so that a shortcut works whatever the lock keys say. Presses reach the
// callback on the main loop; a key held down reports once. Its own connection and event thread.
// The keyboard's layout and modifier keys are read when it opens.
class X11HotkeyGrabber {
public:
    enum Modifier : unsigned {
        shift = 1,
        control = 2,
        alt = 4,
        super = 8,
    };

    enum class Grab {
        grabbed,
        taken,      // another client holds the key with these modifiers (BadAccess)
        unknownKey, // no key of this keyboard gives the keysym
    };

    // Opens `display` (the DISPLAY variable when empty); fails with X11Error. `pressed` gets the id
    // the shortcut was grabbed with.
    X11HotkeyGrabber(MainLoop& mainLoop, const std::string& display, std::function<void(int id)> pressed);
    ~X11HotkeyGrabber();
    X11HotkeyGrabber(const X11HotkeyGrabber&) = delete;
    X11HotkeyGrabber& operator=(const X11HotkeyGrabber&) = delete;

    // Grabs the keysym with the modifiers (Modifier values added up) for `id`, releasing what `id` held
    // before. Unless the result is `grabbed`, `id` holds nothing afterwards.
    Grab grab(int id, std::uint32_t keysym, unsigned modifiers);
    void release(int id);

private:
    struct Held {
        std::vector<xcb_keycode_t> keycodes;
        std::uint16_t modifiers = 0; // X modifier bits
    };

    std::uint16_t xModifiers(unsigned modifiers) const;
    void ungrab(const Held& held);
    void run(std::stop_token stop);
    void keyEvent(bool press, xcb_keycode_t keycode, std::uint16_t state, xcb_timestamp_t time);
    void wake() const;

    MainLoop& m_mainLoop;
    const std::shared_ptr<std::function<void(int)>> m_pressed;
    XcbConnection m_connection;
    int m_wakeFd = -1;
    std::uint16_t m_altMask = 0;
    std::uint16_t m_superMask = 0;
    std::uint16_t m_numLockMask = 0;

    std::mutex m_mutex; // m_held, shared with the event thread
    std::map<int, Held> m_held;

    // The event thread's own: the key that is down, and the time of the last release, by which an
    // auto-repeated press (a release and a press at the same instant) is told from a new one.
    std::optional<xcb_keycode_t> m_down;
    xcb_keycode_t m_releasedKey = 0;
    xcb_timestamp_t m_releasedAt = 0;

    std::jthread m_thread; // last: it stops before the members above go
};

} // namespace quillmere
