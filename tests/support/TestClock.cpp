#include "tests/support/TestClock.h"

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

void TestClock::advance(double seconds)
{
    std::lock_guard lock(m_lock);
    m_current += Seconds(seconds);
    m_up += seconds;
}

void TestClock::set(Instant instant)
{
    std::lock_guard lock(m_lock);
    m_up += (instant - m_current).count();
    m_current = instant;
}

void TestClock::sleep(double seconds)
{
    std::lock_guard lock(m_lock);
    m_current += Seconds(seconds);
}

} // namespace quillmere
