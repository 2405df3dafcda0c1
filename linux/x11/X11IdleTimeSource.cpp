#include "linux/x11/X11IdleTimeSource.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace quillmere {

struct X11IdleTimeSource::Connection {
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;

    ~Connection() { xcb_disconnect(xcb); }
};

namespace {

// A connection to the default display whose server has MIT-SCREEN-SAVER, or null.
xcb_connection_t* connectWithScreenSaver(xcb_window_t& root)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_screensaver_id);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (!extension || !extension->present || screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    root = screens.data->root;
    return connection;
}

} // namespace

X11IdleTimeSource::X11IdleTimeSource() = default;

X11IdleTimeSource::~X11IdleTimeSource() = default;

std::optional<Seconds> X11IdleTimeSource::secondsSinceLastInput()
{
    if (m_connection && xcb_connection_has_error(m_connection->xcb))
        m_connection.reset();
    if (!m_connection) {
        xcb_window_t root = 0;
        xcb_connection_t* connection = connectWithScreenSaver(root);
        if (!connection)
            return std::nullopt;
        m_connection = std::make_unique<Connection>();
        m_connection->xcb = connection;
        m_connection->root = root;
    }
    xcb_generic_error_t* error = nullptr;
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        m_connection->xcb, xcb_screensaver_query_info(m_connection->xcb, m_connection->root), &error);
    std::free(error);
    if (!info)
        return std::nullopt;
    const Seconds idle(info->ms_since_user_input / 1000.0);
    std::free(info);
    return idle;
}

} // namespace quillmere
