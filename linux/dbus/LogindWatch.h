#pragma once

#include "core/platform/SessionEvents.h"
#include "linux/dbus/SdBus.h"

#include <functional>
#include <string>
#include <vector>

namespace quillmere {

// Follows logind on the system bus for this process's own session (XDG_SESSION_ID, else the session
// of this process): the session's Lock and Unlock signals and its LockedHint, and the manager's
// PrepareForSleep. A signal counts only when it comes from the current owner of org.freedesktop.login1,
// so no other client of the bus can fake a lock or a sleep. Used on the thread that processes the bus.
class LogindWatch {
public:
    using Emit = std::function<void(SessionEvents::Event)>;

    explicit LogindWatch(Emit emit);
    LogindWatch(const LogindWatch&) = delete;
    LogindWatch& operator=(const LogindWatch&) = delete;

    // Subscribes on `bus`, which must outlive the watch, and reports a session that is locked already.
    // What cannot be followed (no logind, no session) is logged and left out.
    void subscribe(sd_bus* bus);

private:
    static int onOwnerChanged(sd_bus_message* message, void* self, sd_bus_error* error);
    static int onLock(sd_bus_message* message, void* self, sd_bus_error* error);
    static int onUnlock(sd_bus_message* message, void* self, sd_bus_error* error);
    static int onPropertiesChanged(sd_bus_message* message, void* self, sd_bus_error* error);
    static int onPrepareForSleep(sd_bus_message* message, void* self, sd_bus_error* error);

    bool fromLogind(sd_bus_message* message) const;
    bool matchSignal(sd_bus* bus, const char* path, const char* interface, const char* member,
                     sd_bus_message_handler_t handler);
    std::string findSession(sd_bus* bus) const;
    void reportLockedHint(sd_bus* bus);

    Emit m_emit;
    std::string m_owner;       // unique name of the current owner of org.freedesktop.login1
    std::string m_sessionPath; // our session's object
    std::vector<sdbus::Slot> m_slots;
};

} // namespace quillmere
