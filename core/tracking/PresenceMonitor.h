#pragma once

#include "core/base/AppClock.h"
#include "core/base/MainLoop.h"
#include "core/base/Subscription.h"
#include "core/base/Time.h"
#include "core/platform/IdleTimeSource.h"
#include "core/platform/SessionEvents.h"
#include "core/tracking/IdleState.h"
#include "core/tracking/InactiveReason.h"

#include <functional>
#include <optional>

namespace quillmere {

// Decides whether the user is active, and reports each change of that verdict (only changes).
// The user is inactive while idle, while the screen is locked or the screensaver runs, while the
// machine sleeps, or while recording is paused; any one cause makes the user inactive and only the
// clearing of the last one makes the user active again. A main-thread monitor: every operation,
// timer, session event and handler call happens on the main loop's thread.
class PresenceMonitor {
public:
    struct Handlers {
        std::function<void(Instant at)> becameActive;
        std::function<void(Instant at, InactiveReason reason)> becameInactive;
    };

    static constexpr Seconds idleCheckInterval{5.0};

    // `loop`, `clock`, `idleTime` and `sessionEvents` outlive the monitor; `sessionEvents` is started
    // by `start`, and by nothing else. Registers nothing and reports nothing. Its timers and session
    // reports end with it.
    PresenceMonitor(Seconds idleThreshold, Handlers handlers, MainLoop& loop, const AppClock& clock,
                    IdleTimeSource& idleTime, SessionEvents& sessionEvents);
    ~PresenceMonitor();
    PresenceMonitor(const PresenceMonitor&) = delete;
    PresenceMonitor& operator=(const PresenceMonitor&) = delete;

    // Follows the session events, checks the idle time every 5 s from now, and reports the verdict at
    // once: becameActive now unless a cause (such as a pause set before) holds. Once.
    void start();
    // Starts, moves or ends a pause; a date that is not in the future ends it.
    void setPaused(std::optional<Instant> until);
    // A meeting started or ended at `at`; while one runs the user does not become idle.
    void setInMeeting(bool inMeeting, Instant at);
    // Called after a pause has run out by itself (not when setPaused ends it).
    void setPauseEnded(std::function<void()> pauseEnded);

    bool isActive() const { return m_isActive; }
    bool isPaused() const { return m_pausedUntil.has_value(); }
    Seconds idleThreshold() const { return m_idleState.threshold(); }
    // Used from the next idle check on.
    void setIdleThreshold(Seconds threshold) { m_idleState.setThreshold(threshold); }

private:
    void update(InactiveReason reason, Instant at);
    void checkIdle();
    void handle(SessionEvents::Event event);
    void schedulePauseEnd(Instant now);

    const Handlers m_handlers;
    MainLoop& m_loop;
    const AppClock& m_clock;
    IdleTimeSource& m_idleTime;
    SessionEvents& m_sessionEvents;

    std::function<void()> m_pauseEnded;
    bool m_started = false;
    bool m_isActive = false; // the verdict last reported
    IdleState m_idleState;
    bool m_locked = false;
    bool m_screensaver = false;
    bool m_asleep = false;
    std::optional<Instant> m_pausedUntil;
    Subscription m_sessionReports;
    Subscription m_idleTimer;
    Subscription m_pauseTimer;
};

} // namespace quillmere
