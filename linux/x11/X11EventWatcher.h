#pragma once

#include "core/base/MainLoop.h"
#include "core/platform/WindowSystem.h"
#include "linux/x11/XcbConnection.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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

    WindowSystem::Observation observeActivation(std::function<void()> changed);
    WindowSystem::Observation observeWindow(xcb_window_t window, std::function<void()> changed);

private:
    struct Registration {
        xcb_window_t window = 0;
        std::shared_ptr<std::function<void()>> changed;
        std::shared_ptr<std::atomic<bool>> posted; // a report waits on the main loop
    };

    WindowSystem::Observation add(xcb_window_t window, std::function<void()> changed);
    void wake();
    void run(std::stop_token stop);
    void updateSelections();
    void dispatch(xcb_window_t window, xcb_atom_t property);

    MainLoop& m_mainLoop;
    XcbConnection m_connection;
    int m_wakeFd = -1;

    std::mutex m_mutex;
    std::map<std::uint64_t, Registration> m_registrations;
    std::uint64_t m_nextId = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    std::set<xcb_window_t> m_selected; // the event thread's own

    std::jthread m_thread; // last: it stops before the members above go
};

} // namespace quillmere
