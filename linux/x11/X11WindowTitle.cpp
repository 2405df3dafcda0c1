#include "linux/x11/X11WindowTitle.h"

#include "linux/x11/XcbProperty.h"

namespace quillmere {

X11WindowTitle::X11WindowTitle(const XcbConnection& connection, xcb_window_t window)
    : m_connection(connection)
    , m_window(window)
    , m_netWmName(XcbProperty::request(connection.get(), window, connection.atom(XcbConnection::Atom::netWmName)))
{
}

void X11WindowTitle::collectPreferred()
{
    if (!m_netWmName)
        return;
    xcb_connection_t* const c = m_connection.get();
    const auto netWmName = XcbProperty::take(c, *m_netWmName);
    m_netWmName.reset();
    m_title = netWmName ? netWmName->text() : std::string();
    if (m_title.empty())
        m_wmName = XcbProperty::request(c, m_window, XCB_ATOM_WM_NAME);
}

std::string X11WindowTitle::take()
{
    collectPreferred();
    if (m_wmName) {
        const auto wmName = XcbProperty::take(m_connection.get(), *m_wmName);
        m_wmName.reset();
        if (wmName)
            m_title = wmName->text();
    }
    return std::move(m_title);
}

} // namespace quillmere
