#pragma once

#include "core/platform/SessionEvents.h"
#include "linux/dbus/SdBus.h"

#include <functional>

namespace quillmere {

// Follows org.freedesktop.ScreenSaver.ActiveChanged on the session bus, whoever sends it: the desktops
// emit it from different objects, and the session bus is the user's own.
// Used on the thread that processes the bus.
class ScreenSaverWatch {
public:
    using Emit = std::function<void(SessionEvents::Event)>;

    explicit ScreenSaverWatch(Emit emit);
    ScreenSaverWatch(const ScreenSaverWatch&) = delete;
    ScreenSaverWatch& operator=(const ScreenSaverWatch&) = delete;

    // Subscribes on `bus`, which must outlive the watch; a failure is logged.
    void subscribe(sd_bus* bus);

private:
    static int onActiveChanged(sd_bus_message* message, void* self, sd_bus_error* error);

    Emit m_emit;
    sdbus::Slot m_slot;
};

} // namespace quillmere
