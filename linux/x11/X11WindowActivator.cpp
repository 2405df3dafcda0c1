#include "linux/x11/X11WindowActivator.h"

#include <cstring>

namespace quillmere {

namespace {

constexpr std::uint32_t sourcePager = 2;

} // namespace

X11WindowActivator::X11WindowActivator(const std::string& display)
    : m_connection(display)
{
}

void X11WindowActivator::activate(std::uint32_t window)
{
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_connection.atom(XcbConnection::Atom::netActiveWindow);
    message.data.data32[0] = sourcePager;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection.get(), 0, m_connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection.get());
}

} // namespace quillmere
