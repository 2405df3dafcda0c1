#include "linux/dbus/ScreenSaverWatch.h"

#include "core/base/Log.h"

#include <cstring>
#include <string>

namespace quillmere {

ScreenSaverWatch::ScreenSaverWatch(Emit emit)
    : m_emit(std::move(emit))
{
}

void ScreenSaverWatch::subscribe(sd_bus* bus)
{
    sd_bus_slot* slot = nullptr;
    if (int r = sd_bus_match_signal(bus, &slot, nullptr, nullptr, "org.freedesktop.ScreenSaver", "ActiveChanged",
                                    onActiveChanged, this);
        r < 0) {
        Log::failure("session events", std::string("following the screensaver: ") + std::strerror(-r));
        return;
    }
    m_slot.reset(slot);
}

int ScreenSaverWatch::onActiveChanged(sd_bus_message* message, void* self, sd_bus_error*)
{
    auto* watch = static_cast<ScreenSaverWatch*>(self);
    int active = 0;
    if (sd_bus_message_read(message, "b", &active) >= 0)
        watch->m_emit(active ? SessionEvents::Event::screensaverStarted : SessionEvents::Event::screensaverStopped);
    return 0;
}

} // namespace quillmere
