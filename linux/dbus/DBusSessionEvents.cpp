#include "linux/dbus/DBusSessionEvents.h"

#include "core/base/Log.h"
#include "linux/dbus/LogindWatch.h"
#include "linux/dbus/ScreenSaverWatch.h"
#include "linux/dbus/SdBus.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace quillmere {

namespace {

void logFailure(const std::string& what, int r)
{
    Log::failure("session events", what + ": " + std::strerror(r < 0 ? -r : r));
}

// An event descriptor that a stop request writes to, ending the event loop that reads it.
class StopSignal {
public:
    StopSignal()
        : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;
    ~StopSignal()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    int fd() const { return m_fd; }
    void raise() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_fd, &one, sizeof one);
    }

private:
    const int m_fd;
};

sdbus::Bus connect(int (*open)(sd_bus**), sd_event* event, const char* name)
{
    sd_bus* bus = nullptr;
    if (int r = open(&bus); r < 0) {
        logFailure(std::string("connecting to the ") + name, r);
        return nullptr;
    }
    sdbus::Bus owned(bus);
    if (int r = sd_bus_attach_event(bus, event, SD_EVENT_PRIORITY_NORMAL); r < 0) {
        logFailure(std::string("listening on the ") + name, r);
        return nullptr;
    }
    return owned;
}

int onStop(sd_event_source* source, int, uint32_t, void*)
{
    return sd_event_exit(sd_event_source_get_event(source), 0);
}

} // namespace

DBusSessionEvents::DBusSessionEvents(MainLoop& loop)
    : m_loop(loop)
{
}

Subscription DBusSessionEvents::start(Handler handler)
{
    if (m_thread.joinable())
        return {};
    // The subscription owns the handler; the thread's events reach it only while that lasts.
    auto owned = std::make_shared<Handler>(std::move(handler));
    m_thread = std::jthread([this, target = std::weak_ptr(owned)](std::stop_token stop) { run(stop, target); });
    return Subscription([owned]() mutable { owned.reset(); });
}

bool DBusSessionEvents::waitUntilSubscribed(Seconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_subscribedChanged.wait_for(lock, timeout, [this] { return m_subscribed; });
}

void DBusSessionEvents::run(std::stop_token stop, std::weak_ptr<Handler> handler)
{
    const StopSignal stopSignal;
    if (stopSignal.fd() < 0) {
        logFailure("starting", -errno);
        markSubscribed();
        return;
    }
    sd_event* rawEvent = nullptr;
    if (int r = sd_event_new(&rawEvent); r < 0) {
        logFailure("starting", r);
        markSubscribed();
        return;
    }
    sdbus::Event event(rawEvent);
    sd_event_source* rawStop = nullptr;
    if (int r = sd_event_add_io(event.get(), &rawStop, stopSignal.fd(), EPOLLIN, onStop, nullptr); r < 0) {
        logFailure("starting", r);
        markSubscribed();
        return;
    }
    sdbus::EventSource stopSource(rawStop);
    // Raised at once when the stop was requested before.
    const std::stop_callback stopWaiting(stop, [&stopSignal] { stopSignal.raise(); });

    const auto emit = [this, handler = std::move(handler)](Event happened) {
        m_loop.post([handler, happened] {
            if (const auto held = handler.lock())
                (*held)(happened);
        });
    };
    // The buses are declared before the watches, whose subscriptions end first.
    sdbus::Bus system = connect(sd_bus_open_system, event.get(), "system bus");
    sdbus::Bus session = connect(sd_bus_open_user, event.get(), "session bus");
    LogindWatch logind(emit);
    ScreenSaverWatch screenSaver(emit);
    if (system)
        logind.subscribe(system.get());
    if (session)
        screenSaver.subscribe(session.get());
    markSubscribed();

    if (int r = sd_event_loop(event.get()); r < 0)
        logFailure("listening", r);
}

void DBusSessionEvents::markSubscribed()
{
    {
        std::lock_guard lock(m_mutex);
        m_subscribed = true;
    }
    m_subscribedChanged.notify_all();
}

} // namespace quillmere
