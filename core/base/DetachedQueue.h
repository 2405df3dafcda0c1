#pragma once

#include "core/base/MainLoop.h"

#include <functional>
#include <memory>

namespace quillmere {

// A serial execution context for calls that may never return (a D-Bus service that does not answer):
// tasks run one at a time, in the order they were posted, on a thread nobody waits for, and what a
// task leaves for the main thread runs there. Destroying the queue returns at once: the task running
// goes on to its end on its own, the tasks still waiting are dropped, and no answer runs after that.
// Made, used and destroyed on the main thread.
class DetachedQueue {
public:
    // What a task leaves for the main thread; empty for nothing.
    using Answer = std::function<void()>;
    // Runs on the queue's thread and must not throw.
    using Task = std::function<Answer()>;

    // The loop is used only while the queue lives.
    explicit DetachedQueue(MainLoop& loop);
    ~DetachedQueue();
    DetachedQueue(const DetachedQueue&) = delete;
    DetachedQueue& operator=(const DetachedQueue&) = delete;

    // Runs the task after those posted before it; its answer is posted to the loop.
    void post(Task task);

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
};

} // namespace quillmere
