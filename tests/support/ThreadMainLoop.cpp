#include "tests/support/ThreadMainLoop.h"

#include <future>

namespace quillmere::test {

ThreadMainLoop::ThreadMainLoop()
    : m_thread([this](std::stop_token stop) { run(stop); })
{
}

ThreadMainLoop::~ThreadMainLoop()
{
    m_thread.request_stop();
    m_thread.join();
}

void ThreadMainLoop::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(task));
        m_changed = true;
    }
    m_wake.notify_all();
}

Subscription ThreadMainLoop::repeat(Seconds interval, std::function<void()> task)
{
    return schedule(interval, interval, std::move(task));
}

Subscription ThreadMainLoop::once(Seconds delay, std::function<void()> task)
{
    return schedule(delay, Seconds(0), std::move(task));
}

void ThreadMainLoop::invoke(const std::function<void()>& task)
{
    std::promise<void> done;
    post([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

Subscription ThreadMainLoop::schedule(Seconds delay, Seconds interval, std::function<void()> task)
{
    std::uint64_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_timers[id] = Entry{Clock::now() + std::chrono::duration_cast<Clock::duration>(delay),
                             std::chrono::duration_cast<Clock::duration>(interval), std::move(task)};
        m_changed = true;
    }
    m_wake.notify_all();
    return Subscription([this, id, alive = std::weak_ptr(m_alive)] {
        if (alive.lock()) {
            std::lock_guard lock(m_mutex);
            m_timers.erase(id);
        }
    });
}

void ThreadMainLoop::run(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        m_changed = false;
        if (!m_posted.empty()) {
            auto task = std::move(m_posted.front());
            m_posted.pop_front();
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (next == m_timers.end() || it->second.due < next->second.due)
                next = it;
        }
        if (next != m_timers.end() && next->second.due <= Clock::now()) {
            auto task = next->second.task;
            if (next->second.interval > Clock::duration::zero())
                next->second.due += next->second.interval;
            else
                m_timers.erase(next);
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        const auto wake = [this] { return m_changed; };
        if (next == m_timers.end())
            m_wake.wait(lock, stop, wake);
        else
            m_wake.wait_until(lock, stop, next->second.due, wake);
    }
}

} // namespace quillmere::test
