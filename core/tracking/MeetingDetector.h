#pragma once

#include "core/base/Time.h"

#include <optional>
#include <variant>

namespace quillmere {

// Turns once-a-second microphone samples into meeting starts and ends. A meeting starts after
// `startDelay` of uninterrupted use and is dated from the first on sample of the episode; it ends
// after `endDelay` of silence and is dated at the first off sample. A plain value: no clock, no calls.
class MeetingDetector {
public:
    struct Event {
        enum class Kind { started, ended };
        Kind kind;
        // started: the instant the meeting counts from; ended: the instant it ended.
        Instant at;

        static Event started(Instant at) { return {Kind::started, at}; }
        static Event ended(Instant at) { return {Kind::ended, at}; }
        bool operator==(const Event&) const = default;
    };

    static constexpr Seconds defaultStartDelay{10.0};
    static constexpr Seconds defaultEndDelay{15.0};

    MeetingDetector(Seconds startDelay, Seconds endDelay);

    Seconds startDelay() const { return m_startDelay; }
    // Silence that ends a meeting, and that forgets a false start.
    Seconds endDelay() const { return m_endDelay; }

    // Samples are expected in time order, at any distance apart.
    std::optional<Event> sample(bool micOn, Instant at);
    // Ends whatever runs; `ended` when a meeting was running. Idle afterwards.
    std::optional<Event> stop(Instant at);
    // Splits a running meeting: `ended` at `endingAt`, and the meeting runs on from `starting`.
    // Only while the microphone is on; the caller records the new meeting itself.
    std::optional<Event> restart(Instant endingAt, Instant starting);
    // The start of the running meeting; absent while none runs, even when a candidate is pending.
    std::optional<Instant> meetingStart() const;

private:
    struct Pending {
        Instant firstOn;                  // the start a meeting of this episode will get
        std::optional<Instant> runStart;  // first sample of the current run of on samples
        std::optional<Instant> lastOff;   // first off sample of the current silence
    };
    struct Running {
        Instant start;
    };
    struct Closing {
        Instant start;
        Instant lastOff;
    };
    struct Idle {};
    using State = std::variant<Pending, Running, Closing, Idle>;

    std::optional<Event> checkStart(Instant at);

    Seconds m_startDelay;
    Seconds m_endDelay;
    State m_state = Idle{};
};

} // namespace quillmere
