#pragma once

#include "linux/x11/XcbConnection.h"

#include <string>

namespace quillmere {

// A window's title: _NET_WM_NAME of whatever type the client wrote, else WM_NAME. Both requests go out
// when it is made and `take` collects the replies, so reading many titles waits for the server once.
class X11WindowTitle {
public:
    X11WindowTitle(const XcbConnection& connection, xcb_window_t window);

    // Empty when the window has no title, or is gone. Once only.
    std::string take();

private:
    const XcbConnection& m_connection;
    xcb_get_property_cookie_t m_netWmName;
    xcb_get_property_cookie_t m_wmName;
};

} // namespace quillmere
