#pragma once

#include "core/base/AppClock.h"
#include "core/base/Subscription.h"
#include "core/base/Time.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace quillmere {

// The loop job of a service: a thread that runs a step, then waits as long as the step asks
// before running it again. `signal` cuts a wait short; `stop` ends the loop at once.
// A wait runs on the wall clock, which the steps' deadlines are counted in: a wait across a
// suspend or a change of the clock ends when the wall clock reaches its end, not after as much
// time awake.
class LoopThread {
public:
    LoopThread() = default;
    // A loop whose steps count on `clock` (which outlives it): a jump of that clock cuts a wait short.
    explicit LoopThread(const AppClock& clock);
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;
    ~LoopThread();

    // Starts the loop unless it runs already. The step returns the wait before its next run.
    void start(std::function<Seconds()> step);
    // Wakes the loop so that its next step runs now.
    void signal();
    // Ends the loop and joins its thread; the step in progress finishes first. Not from the step itself.
    void stop();
    bool isRunning() const;

private:
    void run(std::stop_token stop, std::function<Seconds()> step);

    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    bool m_signalled = false;
    Subscription m_jumps; // declared after what `signal` uses, so it ends before they go
    std::jthread m_thread;
};

} // namespace quillmere
