#pragma once

#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <memory>
#include <string>

// Owning handles for sd-bus and sd-event objects, for use inside linux/dbus only.
namespace quillmere::sdbus {

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct SlotUnref {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
struct EventUnref {
    void operator()(sd_event* event) const { sd_event_unref(event); }
};
struct EventSourceUnref {
    void operator()(sd_event_source* source) const { sd_event_source_unref(source); }
};

using Bus = std::unique_ptr<sd_bus, BusCloser>;
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;
using Event = std::unique_ptr<sd_event, EventUnref>;
using EventSource = std::unique_ptr<sd_event_source, EventSourceUnref>;

// An sd_bus_error that frees itself.
class Error {
public:
    Error() = default;
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    ~Error() { sd_bus_error_free(&m_error); }

    sd_bus_error* get() { return &m_error; }
    // The bus's message when there is one, else the text of the error number `r`.
    std::string text(int r) const;

private:
    sd_bus_error m_error = SD_BUS_ERROR_NULL;
};

} // namespace quillmere::sdbus
