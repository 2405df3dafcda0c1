#pragma once

#include "core/base/Time.h"
#include "core/tracking/EndReason.h"
#include "core/tracking/ForegroundState.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>

namespace quillmere {

// One row of `focus_spans`: a stretch of time during which one window (and page) stayed in front.
struct FocusSpan {
    std::int64_t id = 0;
    Instant startedAt;
    std::optional<Instant> endedAt; // absent while open
    Instant lastSeenAt;             // start, last heartbeat or end
    int tzOffset = 0;               // at the start
    ForegroundState state;
    std::optional<EndReason> endReason; // absent while open, or for a text that names no reason

    // Decodes the current row by column name.
    static FocusSpan fromRow(const SQLite::Statement& row);

    friend bool operator==(const FocusSpan&, const FocusSpan&) = default;
};

} // namespace quillmere
