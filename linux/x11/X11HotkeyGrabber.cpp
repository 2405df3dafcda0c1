#include "linux/x11/X11HotkeyGrabber.h"

#include "core/base/Log.h"
#include "linux/x11/WakeFd.h"
#include "linux/x11/XcbReply.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace quillmere {

namespace {

constexpr std::uint8_t badAccess = 10;

// The modifier bit (Mod1 … Mod5 and the others) whose keys include one that gives the keysym.
std::uint16_t modifierBitOf(xcb_connection_t* connection, xcb_key_symbols_t* symbols, xcb_keysym_t keysym,
                            std::uint16_t fallback)
{
    XcbReply<xcb_keycode_t> wanted(xcb_key_symbols_get_keycode(symbols, keysym));
    if (!wanted)
        return fallback;
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!mapping)
        return fallback;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int slot = 0; slot < perModifier; ++slot) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + slot];
            for (const xcb_keycode_t* each = wanted.get(); keycode != 0 && *each != XCB_NO_SYMBOL; ++each) {
                if (*each == keycode)
                    return static_cast<std::uint16_t>(1u << modifier);
            }
        }
    }
    return fallback;
}


} // namespace

X11HotkeyGrabber::X11HotkeyGrabber(MainLoop& mainLoop, const std::string& display,
                                   std::function<void(int id)> pressed)
    : m_mainLoop(mainLoop)
    , m_pressed(std::make_shared<std::function<void(int)>>(std::move(pressed)))
    , m_connection(display)
    , m_wakeFd(openWakeFd())
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection.get());
    m_altMask = modifierBitOf(m_connection.get(), symbols, XK_Alt_L, XCB_MOD_MASK_1);
    m_superMask = modifierBitOf(m_connection.get(), symbols, XK_Super_L, XCB_MOD_MASK_4);
    m_numLockMask = modifierBitOf(m_connection.get(), symbols, XK_Num_Lock, XCB_MOD_MASK_2);
    xcb_key_symbols_free(symbols);
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

X11HotkeyGrabber::~X11HotkeyGrabber()
{
    m_thread.request_stop();
    wake();
    m_thread.join();
    for (const auto& [id, held] : m_held)
        ungrab(held);
    xcb_flush(m_connection.get());
    ::close(m_wakeFd);
}

std::uint16_t X11HotkeyGrabber::xModifiers(unsigned modifiers) const
{
    std::uint16_t result = 0;
    if (modifiers & shift)
        result |= XCB_MOD_MASK_SHIFT;
    if (modifiers & control)
        result |= XCB_MOD_MASK_CONTROL;
    if (modifiers & alt)
        result |= m_altMask;
    if (modifiers & super)
        result |= m_superMask;
    return result;
}

X11HotkeyGrabber::Grab X11HotkeyGrabber::grab(int id, std::uint32_t keysym, unsigned modifiers)
{
    release(id);
    xcb_connection_t* const connection = m_connection.get();
    Held held;
    held.modifiers = xModifiers(modifiers);
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
        XcbReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols, keysym));
        for (const xcb_keycode_t* each = keycodes.get(); each && *each != XCB_NO_SYMBOL; ++each)
            held.keycodes.push_back(*each);
        xcb_key_symbols_free(symbols);
    }
    if (held.keycodes.empty())
        return Grab::unknownKey;

    const std::array<std::uint16_t, 4> locks{0, XCB_MOD_MASK_LOCK, m_numLockMask,
                                             static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | m_numLockMask)};
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t keycode : held.keycodes) {
        for (const std::uint16_t lock : locks)
            cookies.push_back(xcb_grab_key_checked(connection, 1, m_connection.root(),
                                                   static_cast<std::uint16_t>(held.modifiers | lock), keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool taken = false;
    bool failed = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (XcbReply<xcb_generic_error_t> error{xcb_request_check(connection, cookie)}) {
            taken = taken || error->error_code == badAccess;
            failed = true;
        }
    }
    // Checking the grabs may have read events off the socket: let the event thread look.
    wake();
    if (failed) {
        // Ungrabbing releases only this client's grabs, so the other client keeps its own.
        ungrab(held);
        xcb_flush(connection);
        if (!taken)
            Log::failure("grabbing a shortcut key", "the X server refused the grab");
        return Grab::taken;
    }
    std::lock_guard lock(m_mutex);
    m_held[id] = std::move(held);
    return Grab::grabbed;
}

void X11HotkeyGrabber::release(int id)
{
    Held held;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_held.find(id);
        if (found == m_held.end())
            return;
        held = std::move(found->second);
        m_held.erase(found);
    }
    ungrab(held);
    xcb_flush(m_connection.get());
}

void X11HotkeyGrabber::ungrab(const Held& held)
{
    const std::array<std::uint16_t, 4> locks{0, XCB_MOD_MASK_LOCK, m_numLockMask,
                                             static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | m_numLockMask)};
    for (const xcb_keycode_t keycode : held.keycodes) {
        for (const std::uint16_t lock : locks)
            xcb_ungrab_key(m_connection.get(), keycode, m_connection.root(),
                           static_cast<std::uint16_t>(held.modifiers | lock));
    }
}

void X11HotkeyGrabber::wake() const
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void X11HotkeyGrabber::run(std::stop_token stop)
{
    xcb_connection_t* const connection = m_connection.get();
    pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    while (!stop.stop_requested()) {
        xcb_flush(connection);
        // Drain what xcb has queued before sleeping: poll(2) only sees bytes still in the socket.
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
                keyEvent(type == XCB_KEY_PRESS, key->detail, key->state, key->time);
            }
        }
        if (xcb_connection_has_error(connection)) {
            Log::failure("listening for shortcut keys", "the X connection was lost");
            return;
        }
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
    }
}

void X11HotkeyGrabber::keyEvent(bool press, xcb_keycode_t keycode, std::uint16_t state, xcb_timestamp_t time)
{
    if (!press) {
        m_down.reset();
        m_releasedKey = keycode;
        m_releasedAt = time;
        return;
    }
    // The server repeats a held key as a release and a press with the same time.
    const bool repeated = m_down == keycode || (keycode == m_releasedKey && time == m_releasedAt);
    m_down = keycode;
    if (repeated)
        return;
    const auto relevant = static_cast<std::uint16_t>(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | m_altMask | m_superMask);
    std::optional<int> id;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [each, held] : m_held) {
            if ((state & relevant) != held.modifiers)
                continue;
            for (const xcb_keycode_t grabbed : held.keycodes) {
                if (grabbed == keycode)
                    id = each;
            }
        }
    }
    if (!id)
        return;
    m_mainLoop.post([pressed = m_pressed, shortcut = *id] { (*pressed)(shortcut); });
}

} // namespace quillmere
