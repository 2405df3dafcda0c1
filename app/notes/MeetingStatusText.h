#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/digests/MeetingDigestState.h"

#include <QString>

#include <optional>
#include <string_view>

namespace quillmere {

// Whole seconds (negative counts as 0) as "01:02:05" with hours, or as "62:05" in minutes.
QString formatElapsed(double seconds, bool withHours);

// What a meeting notes window's status line says at `now`: the running call, the grace time after it
// for notes and marked moments, then the state of the meeting's digest.
struct MeetingStatusText {
    enum class Mark { recording, timer, document, hourglass, progress, check, warning, failure };
    enum class Tone { primary, secondary, red, orange };

    Mark mark = Mark::document;
    QString text;
    Tone tone = Tone::secondary;

    static constexpr double graceSeconds = 600.0;

    static MeetingStatusText at(Instant now, Instant start, std::optional<Instant> end,
                                const MeetingDigestState& state, const TimeZone& zone, std::string_view localeId);

    friend bool operator==(const MeetingStatusText&, const MeetingStatusText&) = default;
};

} // namespace quillmere
