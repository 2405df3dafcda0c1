#pragma once

#include <cstdint>

namespace quillmere {

class XcbConnection;

// Asks the window manager to make the window active (a _NET_ACTIVE_WINDOW client message to the root,
// sent as a pager would, so that focus-stealing prevention lets it through) and waits until the request
// has reached the server.
void activateX11Window(const XcbConnection& connection, std::uint32_t window);

} // namespace quillmere
