#include "linux/x11/X11WindowOwner.h"

#include "linux/proc/ProcessIdentity.h"
#include "linux/x11/XcbProperty.h"
#include "linux/x11/XcbReply.h"

#include <xcb/res.h>

namespace quillmere {

using Atom = XcbConnection::Atom;

X11WindowOwner::X11WindowOwner(const XcbConnection& connection, xcb_window_t window)
    : m_connection(connection)
    , m_window(window)
    , m_pid(XcbProperty::request(connection.get(), window, connection.atom(Atom::netWmPid), XCB_ATOM_CARDINAL, 4))
    , m_class(XcbProperty::request(connection.get(), window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING))
    , m_gtkApplicationId(XcbProperty::request(connection.get(), window, connection.atom(Atom::gtkApplicationId)))
    , m_kdeDesktopFile(XcbProperty::request(connection.get(), window, connection.atom(Atom::kdeNetWmDesktopFile)))
{
}

WindowSystem::FrontWindow X11WindowOwner::take(const AppIdentityResolver& resolver)
{
    xcb_connection_t* const c = m_connection.get();
    const auto netWmPid = XcbProperty::take(c, m_pid);
    const auto wmClass = XcbProperty::take(c, m_class);
    const auto text = [&](xcb_get_property_cookie_t cookie) {
        const auto property = XcbProperty::take(c, cookie);
        return property ? property->text() : std::string();
    };
    AppClues clues;
    clues.gtkApplicationId = text(m_gtkApplicationId);
    clues.kdeDesktopFile = text(m_kdeDesktopFile);
    if (wmClass) {
        const auto parts = wmClass->texts();
        clues.wmClassInstance = parts.size() > 0 ? parts[0] : std::string();
        clues.wmClassName = parts.size() > 1 ? parts[1] : std::string();
    }
    const std::int32_t pid = pidOf(m_connection, m_window, netWmPid ? netWmPid->word() : std::nullopt);
    return WindowSystem::FrontWindow{m_window, pid, ProcessIdentity::of(resolver, pid, std::move(clues))};
}

std::int32_t X11WindowOwner::pidOf(const XcbConnection& connection, xcb_window_t window,
                                   const std::optional<std::uint32_t>& netWmPid)
{
    if (netWmPid && *netWmPid > 0)
        return static_cast<std::int32_t>(*netWmPid);
    // Clients that set no _NET_WM_PID are still known to the server by their connection.
    xcb_connection_t* const c = connection.get();
    const xcb_query_extension_reply_t* resource = xcb_get_extension_data(c, &xcb_res_id);
    if (!resource || !resource->present)
        return 0;
    const xcb_res_client_id_spec_t wanted{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    XcbReply<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &wanted), nullptr));
    if (!reply)
        return 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && xcb_res_client_id_value_value_length(it.data) > 0)
            return static_cast<std::int32_t>(*xcb_res_client_id_value_value(it.data));
    }
    return 0;
}

} // namespace quillmere
