#include "core/base/DetachedQueue.h"

#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace quillmere {

// What the queue's thread and its owner share. The thread posts an answer only while the owner has
// not let go, under the lock the owner takes to let go, so the loop is never used once the owner is gone.
struct DetachedQueue::Shared {
    std::mutex mutex;
    MainLoop* loop = nullptr;
    std::deque<Task> tasks;
    bool running = false; // a thread works through `tasks`
    bool abandoned = false;
};

DetachedQueue::DetachedQueue(MainLoop& loop)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->loop = &loop;
}

DetachedQueue::~DetachedQueue()
{
    std::deque<Task> dropped;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->abandoned = true;
        dropped.swap(m_shared->tasks);
    }
}

void DetachedQueue::post(Task task)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->tasks.push_back(std::move(task));
    if (m_shared->running)
        return;
    m_shared->running = true;
    std::thread([shared = m_shared] { run(shared); }).detach();
}

void DetachedQueue::run(const std::shared_ptr<Shared>& shared)
{
    std::unique_lock lock(shared->mutex);
    while (!shared->tasks.empty()) {
        const Task task = std::move(shared->tasks.front());
        shared->tasks.pop_front();
        lock.unlock();
        Answer answer = task();
        lock.lock();
        if (answer && !shared->abandoned) {
            shared->loop->post([shared, answer = std::move(answer)] {
                // The owner may have gone between the post and this turn of the loop, on this same thread.
                if (!shared->abandoned)
                    answer();
            });
        }
    }
    shared->running = false;
}

} // namespace quillmere
