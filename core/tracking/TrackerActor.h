#pragma once

#include "core/base/AppClock.h"
#include "core/base/LoopThread.h"
#include "core/base/Time.h"
#include "core/tracking/InactiveReason.h"
#include "core/tracking/SpanRecorder.h"
#include "core/tracking/SpanStore.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// Records focus spans while the application runs: the one place where the span recorder's commands
// become rows of focus_spans. Besides passing on observations and presence changes, it ticks when a
// waiting window change matures, writes a heartbeat of the open span every 30 s so a crash leaves a
// span that ends at its last sign of life, and notices a sleep nobody reported from the wall clock
// running ahead of uptime (at every tick, observation and presence change). Between those instants
// the loop sleeps; an operation that brings the next one forward wakes it. A serial context: every
// operation may be called from any thread and runs one at a time, with its database writes; none
// fails towards the caller (store errors go to the system log and recording goes on).
class TrackerActor {
public:
    // Also the longest wait of the loop while the user is active.
    static constexpr Seconds heartbeatInterval{30.0};
    // The wait before the first tick, and between ticks while a close the database refused waits.
    static constexpr Seconds tickInterval{0.5};
    // The loop's wait while inactive with nothing left to write; becameActive cuts it short.
    static constexpr Seconds inactiveWait{3600.0};
    // How far past a deadline the loop ticks, so the tick's own reading of the clock is not just short of it.
    static constexpr Seconds tickMargin{0.001};
    // Wall time running this much further than uptime between two checks means the machine slept.
    static constexpr Seconds sleepGap{60.0};

    // `clock` outlives the tracker. `debounce` is the switch delay (the owner passes at least 1 s);
    // observations of `ownBundleId` are ignored. Nothing runs until `start`.
    TrackerActor(SpanStore store, const AppClock& clock, Seconds debounce, std::optional<std::string> ownBundleId);
    ~TrackerActor();
    TrackerActor(const TrackerActor&) = delete;
    TrackerActor& operator=(const TrackerActor&) = delete;

    // Judges a waiting window change by the new value from the next tick on.
    void setDebounce(Seconds debounce);
    // Ends the spans an earlier process left open at their last heartbeat; once, before `start`.
    void recoverFromCrash();
    // Starts the loop: its first tick comes 0.5 s from now, each later one when `tick` says. Does
    // nothing while the loop runs.
    void start();
    // A foreground state seen at `at` (the caller's instant, not the clock's).
    void observe(const ForegroundState& state, Instant at);
    void becameActive(Instant at);
    void becameInactive(Instant at, InactiveReason reason);
    // Stops the loop and closes the open span with "quit" at the clock's time. Not from a tick. A close
    // the database still refuses is given up: the next start's crash recovery ends that span at its last
    // heartbeat.
    void quit();
    // One step of the loop; tests call it directly. Returns the wait before the next step. While the
    // user is active: until the first of a waiting window change maturing, the open span's next
    // heartbeat, and `heartbeatInterval` from now; while inactive with every span written,
    // `inactiveWait`. While a refused close waits to be written, at most `tickInterval`.
    Seconds tick();

    // The row of the span this process has open, if any.
    std::optional<std::int64_t> openSpanId() const;

private:
    // A close the database refused; its row no longer belongs to a committed span.
    struct UnwrittenClose {
        std::int64_t id;
        Instant at;
        EndReason reason;
    };

    // Closes and reopens around a sleep found since the last check; returns the clock's now.
    Instant detectSleepGap();
    // When the next tick is due, seen at `now`.
    Instant nextTickAt(Instant now) const;
    // Runs `change` under the lock, then wakes the loop when the change brought the next tick forward.
    void changeThenWake(const std::function<void()>& change);
    void apply(const SpanRecorder::Commands& commands);
    void retryUnwrittenCloses();

    SpanStore m_store;
    const AppClock& m_clock;

    mutable std::mutex m_mutex;
    SpanRecorder m_recorder;
    std::optional<std::int64_t> m_openSpanId;
    std::optional<Instant> m_lastHeartbeat; // when the open span was last written
    std::optional<AppClock::Reading> m_lastCheck;
    std::vector<UnwrittenClose> m_unwrittenCloses;
    std::optional<Instant> m_nextTick; // when the loop will tick; none before the first tick

    LoopThread m_loop{m_clock}; // last, so it stops before the state it ticks goes
};

} // namespace quillmere
