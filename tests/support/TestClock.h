#pragma once

#include "core/base/AppClock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace quillmere {

// A manually driven clock for tests; every operation is atomic. Every move is a jump: the loop
// threads that wait on it are told, as they are of nothing on the system clock.
class TestClock final : public AppClock {
public:
    explicit TestClock(Instant start);

    Instant now() const override;
    double uptime() const override;
    Reading read() const override;
    Subscription onJump(std::function<void()> jumped) const override;

    // Time passes while awake: both readings move.
    void advance(double seconds);
    // A jump of the wall clock that uptime follows.
    void set(Instant instant);
    // The machine slept: only the wall clock moves.
    void sleep(double seconds);

private:
    void reportJump() const;

    mutable std::mutex m_lock;
    Instant m_current;
    double m_up = 1000.0;

    // Held while a report runs, so that a subscription ends only after a call in progress.
    mutable std::mutex m_watchersLock;
    mutable std::map<std::uint64_t, std::function<void()>> m_watchers;
    mutable std::uint64_t m_nextWatcher = 0;
};

} // namespace quillmere
