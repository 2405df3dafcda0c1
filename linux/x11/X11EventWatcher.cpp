#include "linux/x11/X11EventWatcher.h"

#include "core/base/Log.h"
#include "linux/x11/WakeFd.h"
#include "linux/x11/XcbReply.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace quillmere {

struct X11EventWatcher::Registry {
    struct Registration {
        xcb_window_t window = 0;
        std::shared_ptr<std::function<void()>> changed;
        std::shared_ptr<std::atomic<bool>> posted; // a report waits on the main loop
    };

    explicit Registry(int wakeFd)
        : wakeFd(wakeFd)
    {
    }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry() { ::close(wakeFd); }

    void wake() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
    }

    const int wakeFd;
    std::mutex mutex;
    std::map<std::uint64_t, Registration> registrations;
    std::uint64_t nextId = 1;
};

X11EventWatcher::X11EventWatcher(MainLoop& mainLoop, const std::string& display)
    : m_mainLoop(mainLoop)
    , m_connection(display)
    , m_registry(std::make_shared<Registry>(openWakeFd()))
{
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

X11EventWatcher::~X11EventWatcher()
{
    m_thread.request_stop();
    m_registry->wake();
    m_thread.join();
}

Subscription X11EventWatcher::observeActivation(std::function<void()> changed)
{
    return add(m_connection.root(), std::move(changed));
}

Subscription X11EventWatcher::observeWindow(xcb_window_t window, std::function<void()> changed)
{
    if (window == XCB_WINDOW_NONE || window == m_connection.root())
        return {};
    return add(window, std::move(changed));
}

Subscription X11EventWatcher::add(xcb_window_t window, std::function<void()> changed)
{
    std::uint64_t id = 0;
    {
        std::lock_guard lock(m_registry->mutex);
        id = m_registry->nextId++;
        m_registry->registrations[id] =
            Registry::Registration{window, std::make_shared<std::function<void()>>(std::move(changed)),
                                   std::make_shared<std::atomic<bool>>(false)};
    }
    m_registry->wake();
    return Subscription([id, weak = std::weak_ptr(m_registry)] {
        const std::shared_ptr<Registry> registry = weak.lock();
        if (!registry)
            return;
        {
            std::lock_guard lock(registry->mutex);
            registry->registrations.erase(id);
        }
        registry->wake();
    });
}

void X11EventWatcher::run(std::stop_token stop)
{
    xcb_connection_t* const connection = m_connection.get();
    const int wakeFd = m_registry->wakeFd;
    pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    while (!stop.stop_requested()) {
        updateSelections();
        xcb_flush(connection);
        // Drain what xcb has queued before sleeping: poll(2) only sees bytes still in the socket.
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                dispatch(notify->window, notify->atom);
            }
        }
        if (xcb_connection_has_error(connection)) {
            Log::failure("watching windows", "the X connection was lost");
            return;
        }
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(wakeFd, &count, sizeof count);
    }
}

void X11EventWatcher::updateSelections()
{
    std::set<xcb_window_t> wanted;
    {
        std::lock_guard lock(m_registry->mutex);
        for (const auto& [id, registration] : m_registry->registrations)
            wanted.insert(registration.window);
    }
    const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    for (xcb_window_t window : wanted) {
        if (!m_selected.contains(window))
            xcb_change_window_attributes(m_connection.get(), window, XCB_CW_EVENT_MASK, &watch);
    }
    for (xcb_window_t window : m_selected) {
        // A window that is gone answers with an error event, which the loop drops.
        if (!wanted.contains(window))
            xcb_change_window_attributes(m_connection.get(), window, XCB_CW_EVENT_MASK, &none);
    }
    m_selected = std::move(wanted);
}

void X11EventWatcher::dispatch(xcb_window_t window, xcb_atom_t property)
{
    const bool relevant = window == m_connection.root()
        ? property == m_connection.atom(XcbConnection::Atom::netActiveWindow)
        : property == m_connection.atom(XcbConnection::Atom::netWmName) || property == XCB_ATOM_WM_NAME;
    if (!relevant)
        return;
    // Weak: an observer that goes away meanwhile is released on the main thread, not here.
    std::vector<std::pair<std::weak_ptr<std::function<void()>>, std::shared_ptr<std::atomic<bool>>>> targets;
    {
        std::lock_guard lock(m_registry->mutex);
        for (const auto& [id, registration] : m_registry->registrations) {
            if (registration.window == window)
                targets.emplace_back(registration.changed, registration.posted);
        }
    }
    for (auto& [changed, posted] : targets) {
        if (posted->exchange(true))
            continue;
        m_mainLoop.post([changed = std::move(changed), posted = posted] {
            posted->store(false);
            if (auto call = changed.lock())
                (*call)();
        });
    }
}

} // namespace quillmere
