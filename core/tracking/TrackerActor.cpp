#include "core/tracking/TrackerActor.h"

#include "core/base/Log.h"
#include "core/base/TimeZone.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <variant>

namespace quillmere {

TrackerActor::TrackerActor(SpanStore store, const AppClock& clock, Seconds debounce,
                           std::optional<std::string> ownBundleId)
    : m_store(std::move(store))
    , m_clock(clock)
    , m_recorder(debounce, std::move(ownBundleId))
{
}

TrackerActor::~TrackerActor()
{
    m_loop.stop();
}

void TrackerActor::setDebounce(Seconds debounce)
{
    changeThenWake([&] { m_recorder.setDebounce(debounce); });
}

void TrackerActor::recoverFromCrash()
{
    std::lock_guard lock(m_mutex);
    try {
        m_store.closeDanglingSpans();
    } catch (const std::exception& error) {
        Log::failure("crash recovery", error);
    }
}

void TrackerActor::start()
{
    m_loop.start([this, first = true]() mutable {
        if (!first)
            return tick();
        first = false;
        return tickInterval;
    });
}

void TrackerActor::observe(const ForegroundState& state, Instant at)
{
    changeThenWake([&] {
        detectSleepGap();
        apply(m_recorder.observe(state, at));
    });
}

void TrackerActor::becameActive(Instant at)
{
    changeThenWake([&] {
        detectSleepGap();
        apply(m_recorder.becameActive(at));
    });
}

void TrackerActor::becameInactive(Instant at, InactiveReason reason)
{
    changeThenWake([&] {
        detectSleepGap();
        apply(m_recorder.becameInactive(at, reason));
    });
}

void TrackerActor::quit()
{
    // Outside the lock: a tick in progress needs it to finish.
    m_loop.stop();
    std::lock_guard lock(m_mutex);
    apply(m_recorder.quit(m_clock.now()));
    retryUnwrittenCloses();
}

Seconds TrackerActor::tick()
{
    std::lock_guard lock(m_mutex);
    const Instant now = detectSleepGap();
    apply(m_recorder.tick(now));
    retryUnwrittenCloses();
    if (m_openSpanId && (!m_lastHeartbeat || now - *m_lastHeartbeat >= heartbeatInterval)) {
        // Set first, so a failed heartbeat is tried again one interval later, not at every tick.
        m_lastHeartbeat = now;
        try {
            m_store.heartbeat(*m_openSpanId, now);
        } catch (const std::exception& error) {
            Log::failure("heartbeat", error);
        }
    }
    m_nextTick = nextTickAt(now);
    // Counted from after this tick's writes, which may have taken a while.
    return std::max(*m_nextTick - m_clock.now(), Seconds(0));
}

// A tick between these instants would find nothing to do: no change matures, no heartbeat is due.
Instant TrackerActor::nextTickAt(Instant now) const
{
    // While the user is away with every span written, the loop sleeps until becameActive wakes it.
    if (!m_recorder.isActive() && !m_openSpanId && m_unwrittenCloses.empty())
        return now + inactiveWait;
    // While active, a tick at least every heartbeat interval checks for a sleep, and lets recording
    // resume after one when no span could be opened. With the margin, a heartbeat written now is
    // next due at the same instant, not just after this one.
    Instant due = now + heartbeatInterval + tickMargin;
    if (m_openSpanId && m_lastHeartbeat)
        due = std::min(due, *m_lastHeartbeat + heartbeatInterval + tickMargin);
    if (const std::optional<Instant> deadline = m_recorder.nextDeadline())
        due = std::min(due, *deadline + tickMargin);
    if (!m_unwrittenCloses.empty())
        due = std::min(due, now + tickInterval);
    return std::max(due, now);
}

void TrackerActor::changeThenWake(const std::function<void()>& change)
{
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        change();
        const Instant due = nextTickAt(m_clock.now());
        wake = !m_nextTick || due < *m_nextTick;
        if (wake)
            m_nextTick = due;
    }
    if (wake)
        m_loop.signal();
}

std::optional<std::int64_t> TrackerActor::openSpanId() const
{
    std::lock_guard lock(m_mutex);
    return m_openSpanId;
}

Instant TrackerActor::detectSleepGap()
{
    // One reading of both: a move of the clock between two separate readings would look like a sleep.
    const AppClock::Reading reading = m_clock.read();
    if (m_lastCheck && m_recorder.isActive()) {
        const Seconds asleep = (reading.wall - m_lastCheck->wall) - Seconds(reading.uptime - m_lastCheck->uptime);
        if (asleep >= sleepGap) {
            // The span ends when the machine was last known awake; recording resumes by itself.
            apply(m_recorder.becameInactive(m_lastCheck->wall, InactiveReason::sleep));
            apply(m_recorder.becameActive(reading.wall));
        }
    }
    m_lastCheck = reading;
    return reading.wall;
}

void TrackerActor::apply(const SpanRecorder::Commands& commands)
{
    for (const SpanRecorder::Command& command : commands) {
        if (const auto* close = std::get_if<SpanRecorder::Close>(&command)) {
            if (!m_openSpanId)
                continue;
            const std::int64_t id = *std::exchange(m_openSpanId, std::nullopt);
            try {
                m_store.close(id, close->at, close->reason);
            } catch (const std::exception& error) {
                Log::failure("writing span", error);
                // No more heartbeats for it: the span ended, and only its close waits to be written.
                m_unwrittenCloses.push_back({id, close->at, close->reason});
            }
        } else if (const auto* open = std::get_if<SpanRecorder::Open>(&command)) {
            try {
                m_openSpanId = m_store.open(open->state, open->at, TimeZone::current());
                m_lastHeartbeat = open->at;
            } catch (const std::exception& error) {
                Log::failure("writing span", error);
            }
        }
    }
}

void TrackerActor::retryUnwrittenCloses()
{
    while (!m_unwrittenCloses.empty()) {
        const UnwrittenClose& close = m_unwrittenCloses.front();
        try {
            m_store.close(close.id, close.at, close.reason);
        } catch (const std::exception&) {
            // Logged when it first failed; tried again at the next tick.
            return;
        }
        m_unwrittenCloses.erase(m_unwrittenCloses.begin());
    }
}

} // namespace quillmere
