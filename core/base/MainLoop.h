#pragma once

#include "core/base/Time.h"

#include <functional>

namespace quillmere {

// The thread that owns the user interface. Monitors post work and timers onto it;
// the application implements it with Qt, tests with a manual loop driven by a test clock.
class MainLoop {
public:
    // A scheduled timer; it is cancelled when this handle is destroyed or reset.
    class Timer {
    public:
        Timer() = default;
        explicit Timer(std::function<void()> cancel);
        Timer(Timer&& other) noexcept;
        Timer& operator=(Timer&& other) noexcept;
        Timer(const Timer&) = delete;
        Timer& operator=(const Timer&) = delete;
        ~Timer();

        void cancel();
        bool isActive() const { return static_cast<bool>(m_cancel); }

    private:
        std::function<void()> m_cancel;
    };

    virtual ~MainLoop() = default;

    // Runs the task on the main thread soon; safe to call from any thread.
    virtual void post(std::function<void()> task) = 0;
    // Runs the task every `interval`, first after one interval. Main thread only.
    [[nodiscard]] virtual Timer repeat(Seconds interval, std::function<void()> task) = 0;
    // Runs the task once after `delay`. Main thread only.
    [[nodiscard]] virtual Timer once(Seconds delay, std::function<void()> task) = 0;
};

} // namespace quillmere
