#include "linux/x11/XcbConnection.h"

#include "linux/x11/X11Error.h"
#include "linux/x11/XcbProperty.h"
#include "linux/x11/XcbReply.h"

#include <cstring>

#include <poll.h>

namespace quillmere {

namespace {

constexpr std::array<const char*, static_cast<std::size_t>(XcbConnection::Atom::count)> atomNames{
    "_NET_ACTIVE_WINDOW",
    "_NET_CLIENT_LIST",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_WM_NAME",
    "_NET_WM_PID",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_GTK_APPLICATION_ID",
    "_KDE_NET_WM_DESKTOP_FILE",
    "UTF8_STRING",
};

} // namespace

XcbConnection::XcbConnection(std::string display)
    : m_display(std::move(display))
{
    int screenNumber = 0;
    m_connection = xcb_connect(m_display.empty() ? nullptr : m_display.c_str(), &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        throw X11Error(X11Error::Case::cannotConnect, m_display);
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;

    std::array<xcb_intern_atom_cookie_t, atomNames.size()> cookies;
    for (std::size_t i = 0; i < atomNames.size(); ++i)
        cookies[i] = xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(atomNames[i])), atomNames[i]);
    for (std::size_t i = 0; i < atomNames.size(); ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
        m_atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
}

XcbConnection::~XcbConnection()
{
    xcb_disconnect(m_connection);
}

bool XcbConnection::isOpen() const
{
    if (xcb_connection_has_error(m_connection))
        return false;
    pollfd socket{xcb_get_file_descriptor(m_connection), 0, 0};
    return ::poll(&socket, 1, 0) == 0;
}

std::vector<xcb_window_t> XcbConnection::clientList() const
{
    const auto clients = XcbProperty::take(
        m_connection, XcbProperty::request(m_connection, m_root, atom(Atom::netClientList), XCB_ATOM_WINDOW, 64 * 1024));
    return clients ? clients->words() : std::vector<xcb_window_t>();
}

} // namespace quillmere
