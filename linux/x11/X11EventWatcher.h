#pragma once

#include "core/base/MainLoop.h"
#include "core/base/Subscription.h"
#include "linux/x11/XcbConnection.h"

#include <functional>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <thread>

namespace quillmere {

// Watches property changes on its own X connection and thread, and reports them on the main loop:
// the root's _NET_ACTIVE_WINDOW for activations, a window's _NET_WM_NAME or WM_NAME for its title.
// A window is watched only while someone observes it; reports of one observer that pile up before the
// main loop runs them are merged into one. Idle, the thread sleeps in poll(2) and makes no requests.
class X11EventWatcher {
public:
    // Opens its own connection to the display; fails with X11Error.
    X11EventWatcher(MainLoop& mainLoop, const std::string& display);
    ~X11EventWatcher();
    X11EventWatcher(const X11EventWatcher&) = delete;
    X11EventWatcher& operator=(const X11EventWatcher&) = delete;

    // Reports reach `changed` until the subscription ends; a subscription may outlive the watcher.
    Subscription observeActivation(std::function<void()> changed);
    Subscription observeWindow(xcb_window_t window, std::function<void()> changed);

private:
    // The observers and the event thread's wake-up: all that ending a subscription touches.
    struct Registry;

    Subscription add(xcb_window_t window, std::function<void()> changed);
    void run(std::stop_token stop);
    void updateSelections();
    void dispatch(xcb_window_t window, xcb_atom_t property);

    MainLoop& m_mainLoop;
    XcbConnection m_connection;
    // Shared with the subscriptions, each of which holds it while it ends, so that the watcher may go
    // meanwhile.
    const std::shared_ptr<Registry> m_registry;

    std::set<xcb_window_t> m_selected; // the event thread's own

    std::jthread m_thread; // last: it stops before the members above go
};

} // namespace quillmere
