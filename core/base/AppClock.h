#pragma once

#include "core/base/Time.h"

namespace quillmere {

// The source of time for every time-dependent service: wall-clock time, and uptime,
// a monotonic count of seconds that stops while the machine sleeps.
class AppClock {
public:
    virtual ~AppClock() = default;
    virtual Instant now() const = 0;
    virtual double uptime() const = 0;
};

// The system's clocks; uptime is CLOCK_MONOTONIC, which does not count suspend.
class SystemClock final : public AppClock {
public:
    Instant now() const override;
    double uptime() const override;
};

} // namespace quillmere
