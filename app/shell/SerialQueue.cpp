#include "app/shell/SerialQueue.h"

#include "core/base/Log.h"

namespace quillmere {

SerialQueue::SerialQueue()
    : m_thread([this](std::stop_token stop) { run(stop); })
{
}

SerialQueue::~SerialQueue()
{
    stop();
}

void SerialQueue::post(std::function<void()> task, std::string what)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back({std::move(task), std::move(what)});
    }
    m_wake.notify_one();
}

void SerialQueue::stop()
{
    m_thread.request_stop();
}

void SerialQueue::run(std::stop_token stop)
{
    const std::stop_callback wakeOnStop(stop, [this] {
        std::lock_guard lock(m_mutex);
        m_wake.notify_all();
    });
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return !m_tasks.empty() || stop.stop_requested(); });
            if (stop.stop_requested())
                break;
            task = std::move(m_tasks.front().run);
            m_tasks.pop_front();
        }
        task();
    }
    std::deque<Task> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_tasks);
    }
    for (const Task& task : dropped)
        Log::line("Quillmere: stopped before running " + task.what);
}

} // namespace quillmere
