#pragma once

#include "core/base/Subscription.h"
#include "core/base/Time.h"

#include <functional>

namespace quillmere {

// The thread that owns the user interface. Monitors post work and timers onto it;
// the application implements it with Qt, tests with a manual loop driven by a test clock.
class MainLoop {
public:
    virtual ~MainLoop() = default;

    // Runs the task on the main thread soon; safe to call from any thread.
    virtual void post(std::function<void()> task) = 0;
    // Runs the task every `interval`, first after one interval, until the subscription ends. Main thread only.
    [[nodiscard]] virtual Subscription repeat(Seconds interval, std::function<void()> task) = 0;
    // Runs the task once after `delay` unless the subscription ends first. Main thread only.
    [[nodiscard]] virtual Subscription once(Seconds delay, std::function<void()> task) = 0;
};

} // namespace quillmere
