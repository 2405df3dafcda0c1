#include "linux/dbus/LogindWatch.h"

#include "core/base/Log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quillmere {

namespace {

constexpr const char* logind = "org.freedesktop.login1";
constexpr const char* managerPath = "/org/freedesktop/login1";
constexpr const char* managerInterface = "org.freedesktop.login1.Manager";
constexpr const char* sessionInterface = "org.freedesktop.login1.Session";

} // namespace

LogindWatch::LogindWatch(Emit emit)
    : m_emit(std::move(emit))
{
}

void LogindWatch::subscribe(sd_bus* bus)
{
    // Owner changes are followed before the owner is asked for, so a restart in between is not missed.
    sd_bus_slot* slot = nullptr;
    const char* const ownerRule = "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                  "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                  "arg0='org.freedesktop.login1'";
    if (int r = sd_bus_add_match(bus, &slot, ownerRule, onOwnerChanged, this); r < 0) {
        Log::failure("session events", std::string("following logind: ") + std::strerror(-r));
        return;
    }
    m_slots.emplace_back(slot);

    sdbus::Error error;
    sd_bus_message* reply = nullptr;
    if (int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "GetNameOwner", error.get(), &reply, "s", logind);
        r < 0) {
        Log::failure("session events", "logind is not running: " + error.text(r));
        return;
    }
    sdbus::Message owned(reply);
    const char* owner = nullptr;
    if (sd_bus_message_read(reply, "s", &owner) >= 0)
        m_owner = owner;

    if (!matchSignal(bus, managerPath, managerInterface, "PrepareForSleep", onPrepareForSleep))
        return;
    m_sessionPath = findSession(bus);
    if (m_sessionPath.empty())
        return;
    const std::string propertiesRule = "type='signal',sender='" + std::string(logind) + "',path='" + m_sessionPath
        + "',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',arg0='" + sessionInterface + "'";
    slot = nullptr;
    if (int r = sd_bus_add_match(bus, &slot, propertiesRule.c_str(), onPropertiesChanged, this); r < 0) {
        Log::failure("session events", std::string("following the session's lock: ") + std::strerror(-r));
        return;
    }
    m_slots.emplace_back(slot);
    if (!matchSignal(bus, m_sessionPath.c_str(), sessionInterface, "Lock", onLock)
        || !matchSignal(bus, m_sessionPath.c_str(), sessionInterface, "Unlock", onUnlock))
        return;
    reportLockedHint(bus);
}

bool LogindWatch::matchSignal(sd_bus* bus, const char* path, const char* interface, const char* member,
                              sd_bus_message_handler_t handler)
{
    sd_bus_slot* slot = nullptr;
    if (int r = sd_bus_match_signal(bus, &slot, logind, path, interface, member, handler, this); r < 0) {
        Log::failure("session events", std::string("following logind's ") + member + ": " + std::strerror(-r));
        return false;
    }
    m_slots.emplace_back(slot);
    return true;
}

std::string LogindWatch::findSession(sd_bus* bus) const
{
    sdbus::Error error;
    sd_bus_message* reply = nullptr;
    int r = -ENOENT;
    const char* id = std::getenv("XDG_SESSION_ID");
    if (id && *id)
        r = sd_bus_call_method(bus, logind, managerPath, managerInterface, "GetSession", error.get(), &reply, "s", id);
    if (r < 0) {
        sd_bus_error_free(error.get());
        r = sd_bus_call_method(bus, logind, managerPath, managerInterface, "GetSessionByPID", error.get(), &reply,
                               "u", static_cast<std::uint32_t>(getpid()));
    }
    if (r < 0) {
        Log::failure("session events", "no login session: " + error.text(r));
        return {};
    }
    sdbus::Message owned(reply);
    const char* path = nullptr;
    if (sd_bus_message_read(reply, "o", &path) < 0)
        return {};
    return path;
}

void LogindWatch::reportLockedHint(sd_bus* bus)
{
    sdbus::Error error;
    int locked = 0;
    if (sd_bus_get_property_trivial(bus, logind, m_sessionPath.c_str(), sessionInterface, "LockedHint", error.get(),
                                    'b', &locked)
            >= 0
        && locked)
        m_emit(SessionEvents::Event::locked);
}

bool LogindWatch::fromLogind(sd_bus_message* message) const
{
    const char* sender = sd_bus_message_get_sender(message);
    return sender && !m_owner.empty() && m_owner == sender;
}

int LogindWatch::onOwnerChanged(sd_bus_message* message, void* self, sd_bus_error*)
{
    auto* watch = static_cast<LogindWatch*>(self);
    const char* sender = sd_bus_message_get_sender(message);
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (!sender || std::strcmp(sender, "org.freedesktop.DBus") != 0
        || sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0 || std::strcmp(name, logind) != 0)
        return 0;
    watch->m_owner = newOwner;
    return 0;
}

int LogindWatch::onLock(sd_bus_message* message, void* self, sd_bus_error*)
{
    auto* watch = static_cast<LogindWatch*>(self);
    if (watch->fromLogind(message))
        watch->m_emit(SessionEvents::Event::locked);
    return 0;
}

int LogindWatch::onUnlock(sd_bus_message* message, void* self, sd_bus_error*)
{
    auto* watch = static_cast<LogindWatch*>(self);
    if (watch->fromLogind(message))
        watch->m_emit(SessionEvents::Event::unlocked);
    return 0;
}

int LogindWatch::onPropertiesChanged(sd_bus_message* message, void* self, sd_bus_error*)
{
    auto* watch = static_cast<LogindWatch*>(self);
    const char* interface = nullptr;
    if (!watch->fromLogind(message) || sd_bus_message_read(message, "s", &interface) < 0
        || std::strcmp(interface, sessionInterface) != 0
        || sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") < 0)
        return 0;
    while (sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
        const char* property = nullptr;
        if (sd_bus_message_read(message, "s", &property) < 0)
            return 0;
        int locked = 0;
        if (std::strcmp(property, "LockedHint") == 0) {
            if (sd_bus_message_read(message, "v", "b", &locked) < 0)
                return 0;
            watch->m_emit(locked ? SessionEvents::Event::locked : SessionEvents::Event::unlocked);
        } else if (sd_bus_message_skip(message, "v") < 0) {
            return 0;
        }
        if (sd_bus_message_exit_container(message) < 0)
            return 0;
    }
    return 0;
}

int LogindWatch::onPrepareForSleep(sd_bus_message* message, void* self, sd_bus_error*)
{
    auto* watch = static_cast<LogindWatch*>(self);
    int sleeping = 0;
    if (watch->fromLogind(message) && sd_bus_message_read(message, "b", &sleeping) >= 0)
        watch->m_emit(sleeping ? SessionEvents::Event::willSleep : SessionEvents::Event::didWake);
    return 0;
}

} // namespace quillmere
