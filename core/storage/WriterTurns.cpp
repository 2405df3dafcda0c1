#include "core/storage/WriterTurns.h"

#include <algorithm>

namespace quillmere {

void WriterTurns::lock()
{
    std::unique_lock guard(m_mutex);
    const std::uint64_t ticket = m_next++;
    m_turnPassed.wait(guard, [&] { return m_serving == ticket; });
}

bool WriterTurns::waitForTurn(std::optional<Clock::time_point> deadline, std::stop_token stop)
{
    std::unique_lock guard(m_mutex);
    const std::uint64_t ticket = m_next++;
    while (m_serving != ticket) {
        std::optional<Clock::time_point> giveUpAt = deadline;
        if (m_endOfWaits)
            giveUpAt = std::min(giveUpAt.value_or(*m_endOfWaits), *m_endOfWaits);
        if (stop.stop_requested() || (giveUpAt && Clock::now() >= *giveUpAt)) {
            m_givenUp.insert(ticket);
            return false;
        }
        // Woken as well when the waits' end is first set, which may come before this wait's own.
        const auto changed = [&, ended = m_endOfWaits.has_value()] {
            return m_serving == ticket || m_endOfWaits.has_value() != ended;
        };
        if (giveUpAt)
            m_turnPassed.wait_until(guard, stop, *giveUpAt, changed);
        else
            m_turnPassed.wait(guard, stop, changed);
    }
    return true;
}

bool WriterTurns::try_lock_until(Clock::time_point deadline)
{
    return waitForTurn(deadline);
}

void WriterTurns::endWaitsBy(Clock::time_point end)
{
    {
        std::lock_guard guard(m_mutex);
        if (m_endOfWaits)
            return;
        m_endOfWaits = end;
    }
    m_turnPassed.notify_all();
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
