#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace quillmere {

// One connection to the X server and the atoms Quillmere reads. An xcb connection may be used from
// several threads at once; events are read only by the one who asked for them.
class XcbConnection {
public:
    enum class Atom {
        netActiveWindow,
        netClientList,
        netClientListStacking,
        netWmName,
        netWmPid,
        netWmState,
        netWmStateHidden,
        netWmWindowOpacity,
        netWmWindowType,
        netWmWindowTypeDesktop,
        netWmWindowTypeDialog,
        netWmWindowTypeNormal,
        gtkApplicationId,
        kdeNetWmDesktopFile,
        utf8String,
        count
    };

    // Opens `display` (the DISPLAY variable when empty); fails with X11Error.
    explicit XcbConnection(std::string display = {});
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    xcb_atom_t atom(Atom atom) const { return m_atoms[static_cast<std::size_t>(atom)]; }
    const std::string& displayName() const { return m_display; }
    // Whether the server still holds the connection open; asks nothing of it (a write to a server
    // that ended would raise SIGPIPE).
    bool isOpen() const;
    // The windows of the window manager's _NET_CLIENT_LIST in its order (mapping order, hidden and
    // minimised windows included); none without a window manager.
    std::vector<xcb_window_t> clientList() const;

private:
    std::string m_display;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::array<xcb_atom_t, static_cast<std::size_t>(Atom::count)> m_atoms{};
};

} // namespace quillmere
