#pragma once

#include "core/base/Subscription.h"

#include <functional>

namespace quillmere {

// The login session's reports on the user's presence: the screen locking and unlocking,
// the screensaver starting and stopping, the machine going to sleep and waking up.
// Each event reaches the handler on the main loop the source was made with, in the order the
// system reported them, and none arrives after the subscription `start` returned has ended (events
// still queued on the main loop are dropped). An event may repeat the current state (an unlock while
// unlocked); the receiver decides what a change is.
class SessionEvents {
public:
    enum class Event {
        locked,
        unlocked,
        screensaverStarted,
        screensaverStopped,
        willSleep,
        didWake,
    };
    using Handler = std::function<void(Event)>;

    virtual ~SessionEvents() = default;

    // Starts reporting to `handler` until the subscription ends; called once, on the main thread (a later
    // call returns an inactive subscription). Nothing is reported before. The subscription may outlive
    // the source.
    [[nodiscard]] virtual Subscription start(Handler handler) = 0;
};

} // namespace quillmere
