#include "linux/x11/X11WindowSystem.h"

#include "linux/x11/X11WindowOwner.h"
#include "linux/x11/X11WindowTitle.h"
#include "linux/x11/XcbProperty.h"
#include "linux/x11/XcbReply.h"

#include <xcb/randr.h>

#include <algorithm>

namespace quillmere {

namespace {

using Atom = XcbConnection::Atom;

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
    FrontWindow front = X11WindowOwner(m_connection, window).take(m_resolver);
    std::lock_guard lock(m_frontMutex);
    m_lastFront = front;
    return front;
}

std::optional<std::string> X11WindowSystem::windowTitle(WindowId window)
{
    std::string title = X11WindowTitle(m_connection, window).take();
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
            X11WindowOwner::pidOf(m_connection, windows[i], pid ? pid->word() : std::nullopt),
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

Subscription X11WindowSystem::observeActivation(std::function<void()> changed)
{
    return m_events.observeActivation(std::move(changed));
}

Subscription X11WindowSystem::observeWindow(WindowId window, std::function<void()> changed)
{
    return m_events.observeWindow(window, std::move(changed));
}

} // namespace quillmere
