#include "linux/x11/X11WindowSystem.h"

#include "core/base/Text.h"
#include "linux/proc/ProcessIdentity.h"
#include "linux/x11/XcbProperty.h"
#include "linux/x11/XcbReply.h"

#include <xcb/randr.h>
#include <xcb/res.h>

#include <algorithm>

namespace quillmere {

namespace {

using Atom = XcbConnection::Atom;

// Titles come as UTF8_STRING, as STRING (Latin-1 by the rules, though tools write UTF-8 bytes there)
// or as COMPOUND_TEXT; bytes that are not UTF-8 are read as Latin-1.
std::string decodedText(const std::string& bytes)
{
    std::string text = bytes.substr(0, bytes.find('\0'));
    if (Text::isValidUtf8(text))
        return text;
    std::string latin1;
    for (unsigned char c : text) {
        if (c < 0x80) {
            latin1 += static_cast<char>(c);
        } else {
            latin1 += static_cast<char>(0xC0 | (c >> 6));
            latin1 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return latin1;
}

std::string textOf(const std::optional<XcbProperty>& property)
{
    return property && property->format == 8 ? decodedText(property->bytes) : std::string();
}

// The frame in root coordinates: the window's origin translated to the root, and its size.
struct FrameRequest {
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;

    FrameRequest(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root)
        : geometry(xcb_get_geometry(connection, window))
        , origin(xcb_translate_coordinates(connection, window, root, 0, 0))
    {
    }

    std::optional<Rect> take(xcb_connection_t* connection) const
    {
        XcbReply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection, geometry, nullptr));
        XcbReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(connection, origin, nullptr));
        if (!size || !at)
            return std::nullopt;
        return Rect{double(at->dst_x), double(at->dst_y), double(size->width), double(size->height)};
    }
};

bool contains(const std::vector<std::uint32_t>& atoms, xcb_atom_t atom)
{
    return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

} // namespace

X11WindowSystem::X11WindowSystem(XcbConnection& connection, MainLoop& mainLoop, const AppIdentityResolver& resolver)
    : m_connection(connection)
    , m_resolver(resolver)
    , m_events(mainLoop, connection.displayName())
{
}

std::optional<WindowSystem::FrontWindow> X11WindowSystem::frontWindow()
{
    xcb_connection_t* const c = m_connection.get();
    const auto active = XcbProperty::take(
        c, XcbProperty::request(c, m_connection.root(), m_connection.atom(Atom::netActiveWindow), XCB_ATOM_WINDOW, 4));
    const xcb_window_t window = active ? active->word().value_or(0) : 0;
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    {
        std::lock_guard lock(m_frontMutex);
        if (m_lastFront && m_lastFront->window == window)
            return m_lastFront;
    }
    FrontWindow front = describe(window);
    std::lock_guard lock(m_frontMutex);
    m_lastFront = front;
    return front;
}

WindowSystem::FrontWindow X11WindowSystem::describe(xcb_window_t window)
{
    xcb_connection_t* const c = m_connection.get();
    const auto pidCookie = XcbProperty::request(c, window, m_connection.atom(Atom::netWmPid), XCB_ATOM_CARDINAL, 4);
    const auto classCookie = XcbProperty::request(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    const auto gtkCookie = XcbProperty::request(c, window, m_connection.atom(Atom::gtkApplicationId));
    const auto kdeCookie = XcbProperty::request(c, window, m_connection.atom(Atom::kdeNetWmDesktopFile));
    const auto netWmPid = XcbProperty::take(c, pidCookie);
    const auto wmClass = XcbProperty::take(c, classCookie);
    AppClues clues;
    clues.gtkApplicationId = textOf(XcbProperty::take(c, gtkCookie));
    clues.kdeDesktopFile = textOf(XcbProperty::take(c, kdeCookie));
    if (wmClass) {
        const auto parts = wmClass->texts();
        clues.wmClassInstance = parts.size() > 0 ? decodedText(parts[0]) : std::string();
        clues.wmClassName = parts.size() > 1 ? decodedText(parts[1]) : std::string();
    }
    const std::int32_t pid = pidOf(window, netWmPid ? netWmPid->word() : std::nullopt);
    return FrontWindow{window, pid, ProcessIdentity::of(m_resolver, pid, std::move(clues))};
}

std::int32_t X11WindowSystem::pidOf(xcb_window_t window, const std::optional<std::uint32_t>& netWmPid)
{
    if (netWmPid && *netWmPid > 0)
        return static_cast<std::int32_t>(*netWmPid);
    // Clients that set no _NET_WM_PID are still known to the server by their connection.
    xcb_connection_t* const c = m_connection.get();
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

std::optional<std::string> X11WindowSystem::windowTitle(WindowId window)
{
    xcb_connection_t* const c = m_connection.get();
    std::string title = textOf(XcbProperty::take(c, XcbProperty::request(c, window, m_connection.atom(Atom::netWmName))));
    if (title.empty())
        title = textOf(XcbProperty::take(c, XcbProperty::request(c, window, XCB_ATOM_WM_NAME)));
    return title.empty() ? std::nullopt : std::optional(std::move(title));
}

std::optional<Rect> X11WindowSystem::windowFrame(WindowId window)
{
    return FrameRequest(m_connection.get(), window, m_connection.root()).take(m_connection.get());
}

std::vector<WindowInfo> X11WindowSystem::onScreenWindows()
{
    xcb_connection_t* const c = m_connection.get();
    const auto stacking = XcbProperty::take(
        c, XcbProperty::request(c, m_connection.root(), m_connection.atom(Atom::netClientListStacking), XCB_ATOM_WINDOW,
                                64 * 1024));
    std::vector<std::uint32_t> windows = stacking ? stacking->words() : std::vector<std::uint32_t>();
    std::reverse(windows.begin(), windows.end()); // the list runs bottom to top

    struct Requests {
        xcb_get_window_attributes_cookie_t attributes;
        FrameRequest frame;
        xcb_get_property_cookie_t type, state, pid, opacity;
    };
    std::vector<Requests> requests;
    requests.reserve(windows.size());
    for (xcb_window_t window : windows) {
        requests.push_back(Requests{
            xcb_get_window_attributes(c, window),
            FrameRequest(c, window, m_connection.root()),
            XcbProperty::request(c, window, m_connection.atom(Atom::netWmWindowType), XCB_ATOM_ATOM),
            XcbProperty::request(c, window, m_connection.atom(Atom::netWmState), XCB_ATOM_ATOM),
            XcbProperty::request(c, window, m_connection.atom(Atom::netWmPid), XCB_ATOM_CARDINAL, 4),
            XcbProperty::request(c, window, m_connection.atom(Atom::netWmWindowOpacity), XCB_ATOM_CARDINAL, 4),
        });
    }

    std::vector<WindowInfo> result;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const Requests& r = requests[i];
        XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, r.attributes, nullptr));
        const auto frame = r.frame.take(c);
        const auto type = XcbProperty::take(c, r.type);
        const auto state = XcbProperty::take(c, r.state);
        const auto pid = XcbProperty::take(c, r.pid);
        const auto opacity = XcbProperty::take(c, r.opacity);
        const std::vector<std::uint32_t> types = type ? type->words() : std::vector<std::uint32_t>();
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !frame
            || contains(state ? state->words() : std::vector<std::uint32_t>(), m_connection.atom(Atom::netWmStateHidden))
            || contains(types, m_connection.atom(Atom::netWmWindowTypeDesktop)))
            continue;
        // A window without a type is a normal one; the first type listed is the one the client prefers.
        const bool ordinary = types.empty() || types.front() == m_connection.atom(Atom::netWmWindowTypeNormal)
            || types.front() == m_connection.atom(Atom::netWmWindowTypeDialog);
        const auto opacityValue = opacity ? opacity->word() : std::nullopt;
        result.push_back(WindowInfo{
            windows[i],
            pidOf(windows[i], pid ? pid->word() : std::nullopt),
            ordinary ? 0 : 1,
            *frame,
            opacityValue ? double(*opacityValue) / 0xFFFFFFFFu : 1.0,
        });
    }
    return result;
}

std::vector<Screen> X11WindowSystem::screens()
{
    xcb_connection_t* const c = m_connection.get();
    std::vector<Screen> result;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr && randr->present) {
        XcbReply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        if (version && (version->major_version > 1 || version->minor_version >= 5)) {
            XcbReply<xcb_randr_get_monitors_reply_t> monitors(
                xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, m_connection.root(), 1), nullptr));
            if (monitors) {
                for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
                     xcb_randr_monitor_info_next(&it)) {
                    const Screen screen{it.data->name, {double(it.data->x), double(it.data->y), double(it.data->width),
                                                        double(it.data->height)}};
                    // The primary monitor stands for the main display: it comes first.
                    result.insert(it.data->primary ? result.begin() : result.end(), screen);
                }
            }
        }
    }
    if (result.empty()) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it)) {
            if (it.data->root == m_connection.root())
                screen = it.data;
        }
        result.push_back(Screen{m_connection.root(), {0, 0, double(screen->width_in_pixels), double(screen->height_in_pixels)}});
    }
    return result;
}

WindowSystem::Observation X11WindowSystem::observeActivation(std::function<void()> changed)
{
    return m_events.observeActivation(std::move(changed));
}

WindowSystem::Observation X11WindowSystem::observeWindow(WindowId window, std::function<void()> changed)
{
    return m_events.observeWindow(window, std::move(changed));
}

} // namespace quillmere
