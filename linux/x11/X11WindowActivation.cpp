#include "linux/x11/X11WindowActivation.h"

#include "linux/x11/XcbConnection.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace quillmere {

void activateX11Window(const XcbConnection& connection, std::uint32_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = connection.atom(XcbConnection::Atom::netActiveWindow);
    message.data.data32[0] = 2; // source indication: a pager, acting for the user
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = 0; // no window of ours is active for this request
    xcb_void_cookie_t sent = xcb_send_event_checked(
        connection.get(), 0, connection.root(),
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, reinterpret_cast<const char*>(&message));
    if (xcb_generic_error_t* error = xcb_request_check(connection.get(), sent))
        std::free(error); // a window that went meanwhile: nothing to activate
}

} // namespace quillmere
