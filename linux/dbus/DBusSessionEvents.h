#pragma once

#include "core/base/MainLoop.h"
#include "core/platform/SessionEvents.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace quillmere {

// Session events from D-Bus, followed on a thread of their own and posted to the main loop:
// logind's lock, unlock, LockedHint, sleep and wake for this session on the system bus
// (see LogindWatch), and the screensaver's ActiveChanged on the session bus.
// `loop` must outlive this object; destroying it ends the thread's wait at once.
class DBusSessionEvents final : public SessionEvents {
public:
    explicit DBusSessionEvents(MainLoop& loop);
    DBusSessionEvents(const DBusSessionEvents&) = delete;
    DBusSessionEvents& operator=(const DBusSessionEvents&) = delete;

    Subscription start(Handler handler) override;

    // Waits until both buses are subscribed to, or given up on; false when `timeout` ran out first.
    // For callers that must not miss an event sent right after `start`.
    bool waitUntilSubscribed(Seconds timeout);

private:
    void run(std::stop_token stop, std::weak_ptr<Handler> handler);
    void markSubscribed();

    MainLoop& m_loop;
    std::mutex m_mutex;
    std::condition_variable m_subscribedChanged;
    bool m_subscribed = false;
    std::jthread m_thread; // last: it stops before the members above go
};

} // namespace quillmere
