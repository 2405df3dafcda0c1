#pragma once

#include "linux/x11/XcbConnection.h"

#include <optional>
#include <string>

namespace quillmere {

// A window's title: _NET_WM_NAME of whatever type the client wrote, else WM_NAME. WM_NAME is asked only
// when _NET_WM_NAME names nothing, so a title costs one request for the clients of today. The first
// request goes out when it is made; to read many titles, call `collectPreferred` on all before `take` on
// any, and the server is waited for at most twice.
class X11WindowTitle {
public:
    X11WindowTitle(const XcbConnection& connection, xcb_window_t window);

    // Collects the _NET_WM_NAME reply and, when it names nothing, sends the WM_NAME request. Once at most.
    void collectPreferred();
    // Empty when the window has no title, or is gone. Once only.
    std::string take();

private:
    const XcbConnection& m_connection;
    xcb_window_t m_window;
    std::optional<xcb_get_property_cookie_t> m_netWmName; // until collected
    std::optional<xcb_get_property_cookie_t> m_wmName;    // sent when _NET_WM_NAME names nothing
    std::string m_title;
};

} // namespace quillmere
