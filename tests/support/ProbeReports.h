#pragma once

#include "core/base/Time.h"
#include "core/tracking/ForegroundState.h"
#include "tests/support/Polling.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace quillmere::test {

// Collects a foreground probe's reports, which arrive on its worker's thread.
class ProbeReports {
public:
    struct Report {
        ForegroundState state;
        Instant at;
    };

    // The probe's handler.
    void add(const ForegroundState& state, Instant at);

    // Waits until `count` reports have arrived; false after `timeout`.
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = patience);
    // Waits until a report arrives that satisfies `condition` (earlier ones count too); false after `timeout`.
    bool waitFor(const std::function<bool(const ForegroundState&)>& condition,
                 std::chrono::milliseconds timeout = patience);

    std::vector<Report> all() const;
    Report last() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Report> m_reports;
};

} // namespace quillmere::test
