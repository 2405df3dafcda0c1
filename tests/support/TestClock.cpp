#include "tests/support/TestClock.h"

#include <utility>

namespace quillmere {

TestClock::TestClock(Instant start)
    : m_current(start)
{
}

Instant TestClock::now() const
{
    std::lock_guard lock(m_lock);
    return m_current;
}

double TestClock::uptime() const
{
    std::lock_guard lock(m_lock);
    return m_up;
}

AppClock::Reading TestClock::read() const
{
    std::lock_guard lock(m_lock);
    return {m_current, m_up};
}

Subscription TestClock::onJump(std::function<void()> jumped) const
{
    std::lock_guard lock(m_watchersLock);
    const std::uint64_t id = m_nextWatcher++;
    m_watchers.emplace(id, std::move(jumped));
    return Subscription([this, id] {
        std::lock_guard lock(m_watchersLock);
        m_watchers.erase(id);
    });
}

void TestClock::advance(double seconds)
{
    {
        std::lock_guard lock(m_lock);
        m_current += Seconds(seconds);
        m_up += seconds;
    }
    reportJump();
}

void TestClock::set(Instant instant)
{
    {
        std::lock_guard lock(m_lock);
        m_up += (instant - m_current).count();
        m_current = instant;
    }
    reportJump();
}

void TestClock::sleep(double seconds)
{
    {
        std::lock_guard lock(m_lock);
        m_current += Seconds(seconds);
    }
    reportJump();
}

// Outside the time's lock: a watcher may read the clock.
void TestClock::reportJump() const
{
    std::lock_guard lock(m_watchersLock);
    for (const auto& watcher : m_watchers)
        watcher.second();
}

} // namespace quillmere
