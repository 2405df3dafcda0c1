#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace quillmere {

// One serial execution context: tasks run one at a time on a thread of its own, in the order they
// were posted. The foreground and presence events go through one queue so that the span tracker and
// the capture scheduler see them in the order they happened, without the poster waiting for them.
class SerialQueue {
public:
    SerialQueue();
    // Stops the queue and waits for the running task to finish.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Any thread, the queue's own included. `what` names the task in the line logged when it is dropped.
    void post(std::function<void()> task, std::string what = "a queued task");
    // Asks the queue to end and returns at once: the running task finishes, the ones still waiting are
    // dropped, each named in a log line. The quit never waits for queued work (a capture, a retention
    // pass, a voice note's conversion).
    void stop();

private:
    void run(std::stop_token stop);

    struct Task {
        std::function<void()> run;
        std::string what;
    };

    std::mutex m_mutex;
    // A plain condition variable: the stop-token kind holds a mutex of its own while it notifies, which
    // the woken thread then waits for, a second wake-up for every task.
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    std::jthread m_thread; // last: it stops before the queue goes
};

} // namespace quillmere
