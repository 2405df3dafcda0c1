#pragma once

#include "core/base/MainLoop.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace quillmere::test {

// A main loop in real time on a thread of its own, for desktop tests: the loop's thread plays the main thread.
class ThreadMainLoop final : public MainLoop {
public:
    ThreadMainLoop();
    ~ThreadMainLoop() override;

    void post(std::function<void()> task) override;
    Subscription repeat(Seconds interval, std::function<void()> task) override;
    Subscription once(Seconds delay, std::function<void()> task) override;

    // Runs the task on the loop's thread and waits until it has run.
    void invoke(const std::function<void()>& task);

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        Clock::time_point due;
        Clock::duration interval; // zero for a one-shot timer
        std::function<void()> task;
    };

    Subscription schedule(Seconds delay, Seconds interval, std::function<void()> task);
    void run(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<std::function<void()>> m_posted;
    std::map<std::uint64_t, Entry> m_timers;
    std::uint64_t m_nextId = 1;
    bool m_changed = false; // a task or timer arrived since the loop last looked
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::jthread m_thread;
};

} // namespace quillmere::test
