#pragma once

#include "core/base/Time.h"
#include "core/tracking/ForegroundState.h"

#include <cstdint>
#include <vector>

namespace quillmere {

// A run of spans of one window, shown as one entry.
struct MergedSpan {
    Instant start{}; // of the first span
    Instant end{};   // the latest end of any span of the run
    ForegroundState state{};
    Seconds activeSeconds{0};            // the spans' durations added up; may exceed duration() when they overlap
    std::vector<std::int64_t> spanIds{}; // in order; never empty

    // The first span's id, so an entry keeps its identity across reloads.
    std::int64_t id() const { return spanIds.front(); }
    Seconds duration() const { return end - start; }

    friend bool operator==(const MergedSpan&, const MergedSpan&) = default;
};

} // namespace quillmere
