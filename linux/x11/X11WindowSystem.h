#pragma once

#include "core/base/MainLoop.h"
#include "core/platform/AppIdentityResolver.h"
#include "core/platform/WindowSystem.h"
#include "linux/x11/X11EventWatcher.h"
#include "linux/x11/XcbConnection.h"

#include <mutex>
#include <optional>

namespace quillmere {

// The window system of an X11 display with an EWMH window manager: the root's _NET_ACTIVE_WINDOW,
// titles from _NET_WM_NAME (any type) or WM_NAME, the owner from _NET_WM_PID or the X-Resource extension,
// the window list from _NET_CLIENT_LIST_STACKING, monitors from RandR. Change reports come from an
// event thread with a connection of its own.
class X11WindowSystem final : public WindowSystem {
public:
    // Requests go over `connection`, shared with the caller. Fails with X11Error when the event
    // connection cannot be opened.
    X11WindowSystem(XcbConnection& connection, MainLoop& mainLoop, const AppIdentityResolver& resolver);

    // One request while the active window stays the same; a new window is described once.
    std::optional<FrontWindow> frontWindow() override;
    std::optional<std::string> windowTitle(WindowId window) override;
    std::optional<Rect> windowFrame(WindowId window) override;
    std::vector<WindowInfo> onScreenWindows() override;
    std::vector<Screen> screens() override;
    Subscription observeActivation(std::function<void()> changed) override;
    Subscription observeWindow(WindowId window, std::function<void()> changed) override;

private:
    XcbConnection& m_connection;
    const AppIdentityResolver& m_resolver;
    X11EventWatcher m_events;

    std::mutex m_frontMutex;
    std::optional<FrontWindow> m_lastFront; // the description of the window last in front
};

} // namespace quillmere
