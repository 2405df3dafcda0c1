#pragma once

#include "core/base/AppClock.h"
#include "core/base/LoopThread.h"
#include "core/base/Time.h"

#include <functional>
#include <mutex>
#include <optional>

namespace quillmere {

// Decides when a periodic screenshot is due. It checks when the next capture time comes: while
// active, with no capture running and that time reached, it moves the next time one interval ahead
// and then, when the permission callback allows and no absence came meanwhile, runs the capture
// callback and waits for it to end. A serial context: every operation may be called from any thread,
// and only stop waits for a capture in progress.
class CaptureScheduler {
public:
    // `interval` is used as given (the owner passes at least 60 s). `clock` outlives the scheduler.
    // Both callbacks are called from the loop thread (or whoever calls tick) without the scheduler's lock;
    // `capture` blocks until the capture is done and reports its own failures.
    CaptureScheduler(Seconds interval, const AppClock& clock, std::function<bool()> hasPermission,
                     std::function<void()> capture);
    ~CaptureScheduler();
    CaptureScheduler(const CaptureScheduler&) = delete;
    CaptureScheduler& operator=(const CaptureScheduler&) = delete;

    // The loop's wait while inactive: no tick can capture then, and becameActive cuts it short. Also
    // the longest wait while active.
    static constexpr Seconds inactiveWait{3600.0};
    // How far past the next capture time the loop checks, so the check's own reading of the clock
    // is not just short of it.
    static constexpr Seconds checkMargin{0.001};

    // Starts the loop unless it runs; its first tick comes one second from now, and each later one
    // when the next capture is due. While inactive the loop waits for becameActive instead.
    void start();
    // Ends the loop; a capture in progress finishes first. Not from inside the capture callback.
    void stop();

    std::optional<Instant> nextCaptureAt() const;
    // Captures are wanted from now on; the next is due one interval after `at`.
    void becameActive(Instant at);
    // No captures are wanted; the next capture time is forgotten, the last capture kept. A capture
    // already handed to the callback is not stopped here: the callback checks for itself.
    void becameInactive();
    // A new interval, counted from the last capture (or now) when active; never due in the past. The
    // loop's wait is cut short so that it checks by the new time.
    void setInterval(Seconds interval);

    // One check; true when a capture ran.
    bool tick();
    // The loop's wait before its next check: until just past the next capture time while active (at
    // most `inactiveWait`), else `inactiveWait`.
    Seconds untilNextTick() const;

private:
    const AppClock& m_clock;
    const std::function<bool()> m_hasPermission;
    const std::function<void()> m_capture;

    mutable std::mutex m_mutex;
    Seconds m_interval;
    bool m_isActive = false;
    std::optional<Instant> m_lastCapture;  // the tick that last started a capture
    std::optional<Instant> m_nextCapture;  // none while inactive
    bool m_capturing = false;              // also set while the permission is asked

    LoopThread m_loop{m_clock};
};

} // namespace quillmere
