#include "core/storage/WriterTurns.h"

namespace quillmere {

void WriterTurns::lock()
{
    std::unique_lock guard(m_mutex);
    const std::uint64_t ticket = m_next++;
    m_turnPassed.wait(guard, [&] { return m_serving == ticket; });
}

bool WriterTurns::try_lock_until(Clock::time_point deadline)
{
    std::unique_lock guard(m_mutex);
    const std::uint64_t ticket = m_next++;
    if (m_turnPassed.wait_until(guard, deadline, [&] { return m_serving == ticket; }))
        return true;
    m_givenUp.insert(ticket);
    return false;
}

void WriterTurns::unlock()
{
    {
        std::lock_guard guard(m_mutex);
        ++m_serving;
        while (m_givenUp.erase(m_serving) > 0)
            ++m_serving;
    }
    m_turnPassed.notify_all();
}

} // namespace quillmere
