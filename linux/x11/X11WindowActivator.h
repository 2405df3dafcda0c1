#pragma once

#include "linux/x11/XcbConnection.h"

#include <cstdint>
#include <string>

namespace quillmere {

// Brings a window of another application back to the front: the EWMH request a pager sends
// (_NET_ACTIVE_WINDOW to the root), which the window manager grants even to a client that is not in
// front itself. Without a window manager nothing happens.
class X11WindowActivator {
public:
    // Opens `display` (the DISPLAY variable when empty); fails with X11Error.
    explicit X11WindowActivator(const std::string& display = {});

    void activate(std::uint32_t window);

private:
    XcbConnection m_connection;
};

} // namespace quillmere
