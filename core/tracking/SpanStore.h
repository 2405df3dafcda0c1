#pragma once

#include "core/base/TimeZone.h"
#include "core/tracking/FocusSpan.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quillmere {

class AppDatabase;

// The only writer of `focus_spans`. Each write is one write transaction; database errors pass on.
class SpanStore {
public:
    explicit SpanStore(std::shared_ptr<AppDatabase> db);

    // Inserts an open span started (and last seen) at `at`; returns its id.
    std::int64_t open(const ForegroundState& state, Instant at, const TimeZone& timeZone);
    // Ends the span at `at` with the reason, whether or not it was still open.
    void close(std::int64_t id, Instant at, EndReason reason);
    // Moves last_seen_at of an open span; a closed span is left alone.
    void heartbeat(std::int64_t id, Instant at);
    // Crash recovery: ends every open span at its last heartbeat with reason "crash"; returns how many.
    int closeDanglingSpans();
    // Every span, by start then id.
    std::vector<FocusSpan> all();

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace quillmere
