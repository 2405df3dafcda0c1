#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

namespace quillmere {

// A lock held by one caller at a time and handed on in the order the callers asked for it. Unlike a
// mutex it may be held across slow work (a model call), because waiting for it can be given up.
class FifoGate {
public:
    // Waits for this caller's turn and holds the gate; false (not holding it) when `stop` was
    // requested before the turn came.
    bool acquire(std::stop_token stop = {});
    // Hands the gate to the longest waiting caller, or frees it. Only by the holder.
    void release();
    // How many callers wait for their turn.
    std::size_t waiting() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_turn;
    bool m_held = false;
    std::uint64_t m_nextTicket = 0;
    std::deque<std::uint64_t> m_queue;
    std::optional<std::uint64_t> m_handedTo; // the waiter whose turn came, until it wakes
};

} // namespace quillmere
