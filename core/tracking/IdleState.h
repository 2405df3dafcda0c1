#pragma once

#include "core/base/Time.h"

#include <optional>

namespace quillmere {

// Whether the user is idle: no input for the threshold, and no meeting running (a call the user only
// listens to is not idleness). An idle period is dated from the last input, or from the end of a
// meeting that ended after it. A plain value: every input carries its instant and input age.
class IdleState {
public:
    struct Change {
        enum class Kind { becameIdle, becameActive };
        Kind kind;
        // becameIdle: the start of the idle period; becameActive: its end.
        Instant at;

        static Change becameIdle(Instant at) { return {Kind::becameIdle, at}; }
        static Change becameActive(Instant at) { return {Kind::becameActive, at}; }
        friend bool operator==(const Change&, const Change&) = default;
    };

    explicit IdleState(Seconds threshold);

    Seconds threshold() const { return m_threshold; }
    void setThreshold(Seconds threshold) { m_threshold = threshold; }
    bool isIdle() const { return m_idleSince.has_value(); }
    bool inMeeting() const { return m_inMeeting; }

    // An input age equal to the threshold counts as idle.
    std::optional<Change> check(Instant now, Seconds secondsSinceInput);
    std::optional<Change> meetingStarted(Instant at);
    std::optional<Change> meetingEnded(Instant at, Instant now, Seconds secondsSinceInput);

private:
    Seconds m_threshold;
    bool m_inMeeting = false;
    std::optional<Instant> m_idleSince;      // present exactly while idle
    std::optional<Instant> m_lastMeetingEnd; // never cleared
};

} // namespace quillmere
