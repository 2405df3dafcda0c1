#pragma once

#include "core/base/Time.h"
#include "core/tracking/ForegroundState.h"

#include <cstdint>

namespace quillmere {

// One focus span as seen from a day: cut to the day's interval.
struct DaySpan {
    std::int64_t id = 0; // row id in focus_spans
    Instant start{};     // moved forward to the interval's start when the span began earlier
    Instant end{};       // an open span ends at the current time; moved back to the interval's end
    ForegroundState state{};
    bool isOpen = false;

    Seconds duration() const { return end - start; }

    friend bool operator==(const DaySpan&, const DaySpan&) = default;
};

} // namespace quillmere
