#include "tests/support/ManualMainLoop.h"

#include <limits>

namespace quillmere::test {

ManualMainLoop::ManualMainLoop(TestClock& clock)
    : m_clock(clock)
{
}

ManualMainLoop::~ManualMainLoop()
{
    *m_alive = false;
}

void ManualMainLoop::post(std::function<void()> task)
{
    std::lock_guard lock(m_mutex);
    m_posted.push_back(std::move(task));
}

Subscription ManualMainLoop::repeat(Seconds interval, std::function<void()> task)
{
    return schedule(interval.count(), interval.count(), std::move(task));
}

Subscription ManualMainLoop::once(Seconds delay, std::function<void()> task)
{
    return schedule(delay.count(), 0, std::move(task));
}

Subscription ManualMainLoop::schedule(double delay, double interval, std::function<void()> task)
{
    std::lock_guard lock(m_mutex);
    const std::uint64_t id = m_nextId++;
    m_timers[id] = Entry{m_clock.uptime() + delay, interval, std::move(task)};
    std::weak_ptr<bool> alive = m_alive;
    return Subscription([this, id, alive] {
        if (alive.lock()) {
            std::lock_guard lock(m_mutex);
            m_timers.erase(id);
        }
    });
}

void ManualMainLoop::runPosted()
{
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(m_mutex);
        due.swap(m_posted);
    }
    for (auto& task : due)
        task();
}

void ManualMainLoop::runPending()
{
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_posted.empty())
                return;
            task = std::move(m_posted.front());
            m_posted.pop_front();
        }
        task();
    }
}

void ManualMainLoop::advance(double seconds)
{
    const double end = m_clock.uptime() + seconds;
    runPending();
    for (;;) {
        std::uint64_t nextId = 0;
        double nextDue = std::numeric_limits<double>::infinity();
        {
            std::lock_guard lock(m_mutex);
            for (const auto& [id, entry] : m_timers) {
                if (entry.due < nextDue) {
                    nextDue = entry.due;
                    nextId = id;
                }
            }
        }
        if (nextId == 0 || nextDue > end)
            break;
        if (nextDue > m_clock.uptime())
            m_clock.advance(nextDue - m_clock.uptime());
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_timers.find(nextId);
            if (it == m_timers.end())
                continue;
            task = it->second.task;
            if (it->second.interval > 0)
                it->second.due += it->second.interval;
            else
                m_timers.erase(it);
        }
        task();
        runPending();
    }
    if (end > m_clock.uptime())
        m_clock.advance(end - m_clock.uptime());
    runPending();
}

std::size_t ManualMainLoop::activeTimerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_timers.size();
}

std::size_t ManualMainLoop::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_posted.size();
}

} // namespace quillmere::test
