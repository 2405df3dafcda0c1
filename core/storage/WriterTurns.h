#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>

namespace quillmere {

// The writer's turns, handed out in the order asked for. A plain mutex lets a thread that writes row
// after row (a retention pass) take it back at once, and a span or a note waited behind the whole run.
// Meets the Lockable requirements, so std::lock_guard and std::unique_lock take it.
class WriterTurns {
public:
    using Clock = std::chrono::steady_clock;

    // Waits for the turn however long it takes; endWaitsBy does not cut it short.
    void lock();
    // Waits for the turn until `deadline`, `stop` is requested or the end set by endWaitsBy comes,
    // whichever is first (no deadline: no limit of its own); false, with the place in line given up,
    // when the turn did not come by then. A given-up place never holds up the turns asked for after it.
    bool waitForTurn(std::optional<Clock::time_point> deadline, std::stop_token stop = {});
    // waitForTurn with a deadline and no stop.
    bool try_lock_until(Clock::time_point deadline);
    // From now on no waitForTurn lasts past `end`, those in progress included; a later call never moves
    // the end it set.
    void endWaitsBy(Clock::time_point end);
    void unlock();

private:
    std::mutex m_mutex;
    std::condition_variable_any m_turnPassed; // also when the waits' end is set
    std::uint64_t m_next = 0;
    std::uint64_t m_serving = 0;
    std::set<std::uint64_t> m_givenUp; // tickets after m_serving whose holders stopped waiting
    std::optional<Clock::time_point> m_endOfWaits;
};

} // namespace quillmere
