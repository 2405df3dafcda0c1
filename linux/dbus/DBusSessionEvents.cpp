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
    Log::line("Quillmere: session events failed: " + what + ": " + std::strerror(r < 0 ? -r : r));
}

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

DBusSessionEvents::~DBusSessionEvents()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_stopFd >= 0)
        close(m_stopFd);
    // Events still queued on the main loop find no handler and are dropped.
    m_handler.reset();
}

void DBusSessionEvents::start(Handler handler)
{
    if (m_handler)
        return;
    m_handler = std::make_shared<Handler>(std::move(handler));
    m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0) {
        logFailure("starting", -errno);
        markSubscribed();
        return;
    }
    m_thread = std::thread([this] { run(); });
}

bool DBusSessionEvents::waitUntilSubscribed(Seconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_subscribedChanged.wait_for(lock, timeout, [this] { return m_subscribed; });
}

void DBusSessionEvents::run()
{
    sd_event* rawEvent = nullptr;
    if (int r = sd_event_new(&rawEvent); r < 0) {
        logFailure("starting", r);
        markSubscribed();
        return;
    }
    sdbus::Event event(rawEvent);
    sd_event_source* rawStop = nullptr;
    if (int r = sd_event_add_io(event.get(), &rawStop, m_stopFd, EPOLLIN, onStop, nullptr); r < 0) {
        logFailure("starting", r);
        markSubscribed();
        return;
    }
    sdbus::EventSource stop(rawStop);

    const auto emit = [this](Event happened) { post(happened); };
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

void DBusSessionEvents::post(Event event)
{
    m_loop.post([handler = std::weak_ptr<Handler>(m_handler), event] {
        if (auto alive = handler.lock())
            (*alive)(event);
    });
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
