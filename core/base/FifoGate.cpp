#include "core/base/FifoGate.h"

#include <algorithm>

namespace quillmere {

bool FifoGate::acquire(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    if (!m_held) {
        m_held = true;
        return true;
    }
    const std::uint64_t ticket = m_nextTicket++;
    m_queue.push_back(ticket);
    if (!m_turn.wait(lock, stop, [&] { return m_handedTo == ticket; })) {
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), ticket));
        return false;
    }
    m_handedTo.reset();
    return true;
}

void FifoGate::release()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty()) {
            m_held = false;
            return;
        }
        m_handedTo = m_queue.front();
        m_queue.pop_front();
    }
    m_turn.notify_all();
}

std::size_t FifoGate::waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

} // namespace quillmere
