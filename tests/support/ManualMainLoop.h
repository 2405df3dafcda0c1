#pragma once

#include "core/base/MainLoop.h"
#include "tests/support/TestClock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace quillmere::test {

// A main loop for tests: posted tasks run on `runPending`, timers fire as `advance` moves the test clock.
class ManualMainLoop final : public MainLoop {
public:
    explicit ManualMainLoop(TestClock& clock);
    ~ManualMainLoop() override;

    void post(std::function<void()> task) override;
    Subscription repeat(Seconds interval, std::function<void()> task) override;
    Subscription once(Seconds delay, std::function<void()> task) override;

    // Runs posted tasks until none is left, also those they post.
    void runPending();
    // Runs only the tasks posted before the call, in order. Tasks posted meanwhile, by them or by other
    // threads, wait for the next call: a test that waited for a job's task runs that and knows what ran.
    void runPosted();
    // Advances the clock in steps to each due timer, firing timers in time order, then runs posted tasks.
    void advance(double seconds);
    std::size_t activeTimerCount() const;
    // Posted tasks not run yet; any thread.
    std::size_t pendingCount() const;

private:
    struct Entry {
        double due = 0;
        double interval = 0; // 0 for a one-shot timer
        std::function<void()> task;
    };

    Subscription schedule(double delay, double interval, std::function<void()> task);

    TestClock& m_clock;
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_posted;
    std::map<std::uint64_t, Entry> m_timers;
    std::uint64_t m_nextId = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillmere::test
