#pragma once

#include "core/base/Subscription.h"
#include "core/base/Time.h"

#include <functional>

namespace quillmere {

// The source of time for every time-dependent service: wall-clock time, and uptime,
// a monotonic count of seconds that stops while the machine sleeps.
class AppClock {
public:
    // Both readings of one moment.
    struct Reading {
        Instant wall;
        double uptime = 0;
    };

    virtual ~AppClock() = default;
    virtual Instant now() const = 0;
    virtual double uptime() const = 0;
    // Both readings at once, so that no move of the clock falls between them. By default the two in
    // turn, which suits clocks that only run: what passes between the calls really passed.
    virtual Reading read() const;
    // Calls `jumped` after every move of the clock that a wait on the wall clock does not follow,
    // until the subscription ends; a call in progress ends first. The system clock has none: a wait
    // on the wall clock follows it.
    virtual Subscription onJump(std::function<void()> jumped) const;
};

// The system's clocks; uptime is CLOCK_MONOTONIC, which does not count suspend.
class SystemClock final : public AppClock {
public:
    Instant now() const override;
    double uptime() const override;
};

} // namespace quillmere
