#pragma once

#include "core/base/Time.h"

#include <mutex>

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

// A manually driven clock for tests; every operation is atomic.
class TestClock final : public AppClock {
public:
    explicit TestClock(Instant start);

    Instant now() const override;
    double uptime() const override;

    // Time passes while awake: both readings move.
    void advance(double seconds);
    // A jump of the wall clock that uptime follows.
    void set(Instant instant);
    // The machine slept: only the wall clock moves.
    void sleep(double seconds);

private:
    mutable std::mutex m_lock;
    Instant m_current;
    double m_up = 1000.0;
};

} // namespace quillmere
