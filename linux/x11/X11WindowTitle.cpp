#include "linux/x11/X11WindowTitle.h"

#include "linux/x11/XcbProperty.h"

namespace quillmere {

X11WindowTitle::X11WindowTitle(const XcbConnection& connection, xcb_window_t window)
    : m_connection(connection)
    , m_netWmName(XcbProperty::request(connection.get(), window, connection.atom(XcbConnection::Atom::netWmName)))
    , m_wmName(XcbProperty::request(connection.get(), window, XCB_ATOM_WM_NAME))
{
}

std::string X11WindowTitle::take()
{
    xcb_connection_t* const c = m_connection.get();
    const auto netWmName = XcbProperty::take(c, m_netWmName);
    const auto wmName = XcbProperty::take(c, m_wmName);
    std::string title = netWmName ? netWmName->text() : std::string();
    if (title.empty() && wmName)
        title = wmName->text();
    return title;
}

} // namespace quillmere
