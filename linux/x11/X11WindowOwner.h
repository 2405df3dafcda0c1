#pragma once

#include "core/platform/AppIdentityResolver.h"
#include "core/platform/WindowSystem.h"
#include "linux/x11/XcbConnection.h"

#include <cstdint>
#include <optional>

namespace quillmere {

// Whose a window is: the pid of its client and the application that the window's hints and that process
// name. The requests go out when it is made and `take` collects the replies, so asking about many
// windows waits for the server about once.
class X11WindowOwner {
public:
    X11WindowOwner(const XcbConnection& connection, xcb_window_t window);

    // The window described: pid 0 when unknown, no application when nothing names it (a window that is gone).
    // Once only.
    WindowSystem::FrontWindow take(const AppIdentityResolver& resolver);

    // _NET_WM_PID when the client set one, else the pid the X-Resource extension knows for the window's
    // client; 0 when neither tells.
    static std::int32_t pidOf(const XcbConnection& connection, xcb_window_t window,
                              const std::optional<std::uint32_t>& netWmPid);

private:
    const XcbConnection& m_connection;
    xcb_window_t m_window;
    xcb_get_property_cookie_t m_pid;
    xcb_get_property_cookie_t m_class;
    xcb_get_property_cookie_t m_gtkApplicationId;
    xcb_get_property_cookie_t m_kdeDesktopFile;
};

} // namespace quillmere
