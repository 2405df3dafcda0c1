#include "core/tracking/PresenceMonitor.h"

#include <utility>

namespace quillmere {

PresenceMonitor::PresenceMonitor(Seconds idleThreshold, Handlers handlers, MainLoop& loop, const AppClock& clock,
                                 IdleTimeSource& idleTime, SessionEvents& sessionEvents)
    : m_handlers(std::move(handlers))
    , m_loop(loop)
    , m_clock(clock)
    , m_idleTime(idleTime)
    , m_sessionEvents(sessionEvents)
    , m_idleState(idleThreshold)
{
}

PresenceMonitor::~PresenceMonitor() = default;

void PresenceMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    m_sessionReports = m_sessionEvents.start([this](SessionEvents::Event event) { handle(event); });
    m_idleTimer = m_loop.repeat(idleCheckInterval, [this] { checkIdle(); });
    update(InactiveReason::idle, m_clock.now());
}

void PresenceMonitor::setPaused(std::optional<Instant> until)
{
    m_pauseTimer.cancel();
    const Instant now = m_clock.now();
    m_pausedUntil = until && *until > now ? until : std::nullopt;
    if (m_pausedUntil)
        schedulePauseEnd(now);
    update(InactiveReason::pause, now);
}

void PresenceMonitor::setInMeeting(bool inMeeting, Instant at)
{
    if (inMeeting == m_idleState.inMeeting())
        return;
    std::optional<IdleState::Change> change;
    if (inMeeting) {
        change = m_idleState.meetingStarted(at);
    } else {
        // The user was not idle during the meeting, so an unknown input age changes nothing either.
        const Seconds age = m_idleTime.secondsSinceLastInput().value_or(Seconds(0));
        change = m_idleState.meetingEnded(at, m_clock.now(), age);
    }
    if (change)
        update(InactiveReason::idle, change->at);
}

void PresenceMonitor::setPauseEnded(std::function<void()> pauseEnded)
{
    m_pauseEnded = std::move(pauseEnded);
}

void PresenceMonitor::update(InactiveReason reason, Instant at)
{
    if (!m_started)
        return;
    const bool inactive = m_idleState.isIdle() || m_locked || m_screensaver || m_asleep || m_pausedUntil;
    if (!inactive == m_isActive)
        return;
    m_isActive = !inactive;
    if (m_isActive) {
        if (m_handlers.becameActive)
            m_handlers.becameActive(at);
    } else if (m_handlers.becameInactive) {
        m_handlers.becameInactive(at, reason);
    }
}

void PresenceMonitor::checkIdle()
{
    // Without a reading (no display to ask) the idle state stays as it was.
    const std::optional<Seconds> age = m_idleTime.secondsSinceLastInput();
    if (!age)
        return;
    if (const auto change = m_idleState.check(m_clock.now(), *age))
        update(InactiveReason::idle, change->at);
}

void PresenceMonitor::handle(SessionEvents::Event event)
{
    using Event = SessionEvents::Event;
    const Instant now = m_clock.now();
    switch (event) {
    case Event::locked:
    case Event::unlocked:
        m_locked = event == Event::locked;
        update(InactiveReason::lock, now);
        return;
    case Event::screensaverStarted:
    case Event::screensaverStopped:
        m_screensaver = event == Event::screensaverStarted;
        update(InactiveReason::lock, now);
        return;
    case Event::willSleep:
    case Event::didWake:
        m_asleep = event == Event::willSleep;
        update(InactiveReason::sleep, now);
        // The loop's timers count time awake only: the pause's end moves to where the wall clock says.
        if (!m_asleep && m_pausedUntil)
            schedulePauseEnd(now);
        return;
    }
}

void PresenceMonitor::schedulePauseEnd(Instant now)
{
    const Seconds delay = *m_pausedUntil > now ? *m_pausedUntil - now : Seconds(0);
    m_pauseTimer = m_loop.once(delay, [this] {
        setPaused(std::nullopt);
        if (m_pauseEnded)
            m_pauseEnded();
    });
}

} // namespace quillmere
