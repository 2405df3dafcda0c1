#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

namespace quillmere {

// The writer's turns, handed out in the order asked for. A plain mutex lets a thread that writes row
// after row (a retention pass) take it back at once, and a span or a note waited behind the whole run.
// Meets the Lockable requirements, so std::lock_guard and std::unique_lock take it.
class WriterTurns {
public:
    using Clock = std::chrono::steady_clock;

    void lock();
    // Waits for the turn until `deadline`; false, with the place in line given up, when the deadline
    // came first. A given-up place never holds up the turns asked for after it.
    bool try_lock_until(Clock::time_point deadline);
    void unlock();

private:
    std::mutex m_mutex;
    std::condition_variable m_turnPassed;
    std::uint64_t m_next = 0;
    std::uint64_t m_serving = 0;
    std::set<std::uint64_t> m_givenUp; // tickets after m_serving whose holders stopped waiting
};

} // namespace quillmere
