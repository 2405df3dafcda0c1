// Plays logind on the desktop session's private system bus (DBUS_SYSTEM_BUS_ADDRESS): it owns
// org.freedesktop.login1 and serves one session, whose id is XDG_SESSION_ID ("1" without it).
// Tests make it emit through the interface de.orvanto.QuillmereTest.Logind on /org/freedesktop/login1:
//   Lock(), Unlock()          Session.Lock / Session.Unlock of the session
//   SetLockedHint(b)          sets the session's LockedHint and emits PropertiesChanged
//   PrepareForSleep(b)        Manager.PrepareForSleep
//   LockSession(s id)         Session.Lock on the object of another session id
// It runs until the bus goes away or it is terminated.

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* managerPath = "/org/freedesktop/login1";
constexpr const char* sessionPrefix = "/org/freedesktop/login1/session";
constexpr const char* managerInterface = "org.freedesktop.login1.Manager";
constexpr const char* sessionInterface = "org.freedesktop.login1.Session";

struct Logind {
    std::string sessionId;
    std::string sessionPath;
    int lockedHint = 0;
};

std::string sessionPathOf(const char* id)
{
    char* path = nullptr;
    if (sd_bus_path_encode(sessionPrefix, id, &path) < 0)
        return {};
    std::string result = path;
    std::free(path);
    return result;
}

int getSession(sd_bus_message* message, void* data, sd_bus_error* error)
{
    auto* logind = static_cast<Logind*>(data);
    const char* id = nullptr;
    if (int r = sd_bus_message_read(message, "s", &id); r < 0)
        return r;
    if (logind->sessionId != id && std::strcmp(id, "auto") != 0 && std::strcmp(id, "self") != 0)
        return sd_bus_error_setf(error, "org.freedesktop.login1.NoSuchSession", "No session '%s' known", id);
    return sd_bus_reply_method_return(message, "o", logind->sessionPath.c_str());
}

int getSessionByPid(sd_bus_message* message, void* data, sd_bus_error*)
{
    auto* logind = static_cast<Logind*>(data);
    std::uint32_t pid = 0;
    if (int r = sd_bus_message_read(message, "u", &pid); r < 0)
        return r;
    return sd_bus_reply_method_return(message, "o", logind->sessionPath.c_str());
}

int emitSessionSignal(sd_bus_message* message, const std::string& path, const char* member)
{
    if (int r = sd_bus_emit_signal(sd_bus_message_get_bus(message), path.c_str(), sessionInterface, member, "");
        r < 0)
        return r;
    return sd_bus_reply_method_return(message, "");
}

int lock(sd_bus_message* message, void* data, sd_bus_error*)
{
    return emitSessionSignal(message, static_cast<Logind*>(data)->sessionPath, "Lock");
}

int unlock(sd_bus_message* message, void* data, sd_bus_error*)
{
    return emitSessionSignal(message, static_cast<Logind*>(data)->sessionPath, "Unlock");
}

int lockSession(sd_bus_message* message, void*, sd_bus_error* error)
{
    const char* id = nullptr;
    if (int r = sd_bus_message_read(message, "s", &id); r < 0)
        return r;
    const std::string path = sessionPathOf(id);
    if (path.empty())
        return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "Bad session id '%s'", id);
    return emitSessionSignal(message, path, "Lock");
}

int setLockedHint(sd_bus_message* message, void* data, sd_bus_error*)
{
    auto* logind = static_cast<Logind*>(data);
    int value = 0;
    if (int r = sd_bus_message_read(message, "b", &value); r < 0)
        return r;
    logind->lockedHint = value;
    if (int r = sd_bus_emit_properties_changed(sd_bus_message_get_bus(message), logind->sessionPath.c_str(),
                                               sessionInterface, "LockedHint", nullptr);
        r < 0)
        return r;
    return sd_bus_reply_method_return(message, "");
}

int prepareForSleep(sd_bus_message* message, void*, sd_bus_error*)
{
    int value = 0;
    if (int r = sd_bus_message_read(message, "b", &value); r < 0)
        return r;
    if (int r = sd_bus_emit_signal(sd_bus_message_get_bus(message), managerPath, managerInterface,
                                   "PrepareForSleep", "b", value);
        r < 0)
        return r;
    return sd_bus_reply_method_return(message, "");
}

int readLockedHint(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
                   sd_bus_error*)
{
    return sd_bus_message_append(reply, "b", static_cast<Logind*>(data)->lockedHint);
}

int readId(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data, sd_bus_error*)
{
    return sd_bus_message_append(reply, "s", static_cast<Logind*>(data)->sessionId.c_str());
}

const sd_bus_vtable managerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetSession", "s", "o", getSession, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetSessionByPID", "u", "o", getSessionByPid, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("PrepareForSleep", "b", 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable testVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Lock", "", "", lock, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Unlock", "", "", unlock, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetLockedHint", "b", "", setLockedHint, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("PrepareForSleep", "b", "", prepareForSleep, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("LockSession", "s", "", lockSession, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable sessionVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Id", "s", readId, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("LockedHint", "b", readLockedHint, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_SIGNAL("Lock", "", 0),
    SD_BUS_SIGNAL("Unlock", "", 0),
    SD_BUS_VTABLE_END,
};

int fail(const char* what, int r)
{
    std::fprintf(stderr, "fake-logind: %s: %s\n", what, std::strerror(-r));
    return EXIT_FAILURE;
}

} // namespace

int main()
{
    Logind logind;
    const char* id = std::getenv("XDG_SESSION_ID");
    logind.sessionId = id && *id ? id : "1";
    logind.sessionPath = sessionPathOf(logind.sessionId.c_str());
    if (logind.sessionPath.empty())
        return fail("session id", -EINVAL);

    sd_bus* bus = nullptr;
    if (int r = sd_bus_open_system(&bus); r < 0)
        return fail("connecting to DBUS_SYSTEM_BUS_ADDRESS", r);
    if (int r = sd_bus_add_object_vtable(bus, nullptr, managerPath, managerInterface, managerVtable, &logind); r < 0)
        return fail("serving the manager", r);
    if (int r = sd_bus_add_object_vtable(bus, nullptr, managerPath, "de.orvanto.QuillmereTest.Logind", testVtable,
                                         &logind);
        r < 0)
        return fail("serving the test interface", r);
    if (int r = sd_bus_add_object_vtable(bus, nullptr, logind.sessionPath.c_str(), sessionInterface, sessionVtable,
                                         &logind);
        r < 0)
        return fail("serving the session", r);
    // The name comes last: whoever sees it owned may call at once.
    if (int r = sd_bus_request_name(bus, "org.freedesktop.login1", 0); r < 0)
        return fail("owning org.freedesktop.login1", r);

    for (;;) {
        int r = sd_bus_process(bus, nullptr);
        if (r < 0)
            break;
        if (r > 0)
            continue;
        if (sd_bus_wait(bus, UINT64_MAX) < 0)
            break;
    }
    sd_bus_flush_close_unref(bus);
    return EXIT_SUCCESS;
}
