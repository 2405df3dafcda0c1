#pragma once

#include "core/base/AppClock.h"

#include <mutex>

namespace quillmere {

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
