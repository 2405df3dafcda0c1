#include "core/base/LoopThread.h"

#include <chrono>

namespace quillmere {

LoopThread::LoopThread(const AppClock& clock)
    : m_jumps(clock.onJump([this] { signal(); }))
{
}

LoopThread::~LoopThread()
{
    stop();
}

void LoopThread::start(std::function<Seconds()> step)
{
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable())
        return;
    m_signalled = false;
    m_thread = std::jthread([this, step = std::move(step)](std::stop_token stop) { run(stop, step); });
}

void LoopThread::signal()
{
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    m_wake.notify_all();
}

void LoopThread::stop()
{
    std::jthread thread;
    {
        std::lock_guard lock(m_mutex);
        thread = std::move(m_thread);
    }
    if (thread.joinable()) {
        thread.request_stop();
        m_wake.notify_all();
        thread.join();
    }
}

bool LoopThread::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_thread.joinable();
}

void LoopThread::run(std::stop_token stop, std::function<Seconds()> step)
{
    while (!stop.stop_requested()) {
        const Seconds wait = step();
        const auto end = std::chrono::system_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(wait);
        std::unique_lock lock(m_mutex);
        m_wake.wait_until(lock, stop, end, [this] { return m_signalled; });
        m_signalled = false;
    }
}

} // namespace quillmere
