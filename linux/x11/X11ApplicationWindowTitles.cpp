#include "linux/x11/X11ApplicationWindowTitles.h"

#include "linux/x11/X11Error.h"
#include "linux/x11/X11WindowOwner.h"
#include "linux/x11/X11WindowTitle.h"

namespace quillmere {

X11ApplicationWindowTitles::X11ApplicationWindowTitles(const AppIdentityResolver& resolver)
    : m_resolver(resolver)
{
}

X11ApplicationWindowTitles::~X11ApplicationWindowTitles() = default;

std::vector<std::string> X11ApplicationWindowTitles::titles(std::string_view bundleId)
{
    if (m_connection && xcb_connection_has_error(m_connection->get()))
        m_connection.reset();
    if (!m_connection) {
        try {
            m_connection = std::make_unique<XcbConnection>();
        } catch (const X11Error&) {
            return {};
        }
    }
    const XcbConnection& connection = *m_connection;
    const std::vector<xcb_window_t> windows = connection.clientList();

    std::vector<X11WindowOwner> owners;
    owners.reserve(windows.size());
    for (xcb_window_t window : windows)
        owners.emplace_back(connection, window);
    std::vector<X11WindowTitle> matching;
    for (X11WindowOwner& owner : owners) {
        const WindowSystem::FrontWindow described = owner.take(m_resolver);
        if (described.app && described.app->bundleId == bundleId)
            matching.emplace_back(connection, described.window);
    }
    for (X11WindowTitle& title : matching)
        title.collectPreferred();
    std::vector<std::string> result;
    result.reserve(matching.size());
    for (X11WindowTitle& title : matching)
        result.push_back(title.take());
    return result;
}

} // namespace quillmere
