#pragma once

#include <functional>

namespace quillmere {

// Whether the machine has a usable path to the network ("satisfied"), and when that changes.
class NetworkPathMonitor {
public:
    // Called on the monitor's own thread: once with the state at start, then after changes.
    // A report may repeat the previous state; the receiver decides what a change is.
    using Handler = std::function<void(bool satisfied)>;

    virtual ~NetworkPathMonitor() = default;

    // Starts reporting to `handler`; does nothing while started. A monitor may be started again after `stop`.
    virtual void start(Handler handler) = 0;
    // Stops reporting: when it returns, no report runs and none will. Not from inside the handler.
    virtual void stop() = 0;
};

} // namespace quillmere
