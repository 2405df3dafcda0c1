#pragma once

#include "core/base/Time.h"
#include "core/tracking/EndReason.h"
#include "core/tracking/ForegroundState.h"
#include "core/tracking/InactiveReason.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quillmere {

// Decides when a focus span begins and ends. A window change counts only once the new state has been
// seen for the debounce; the new span then starts, and the old one ends, when the committed window was
// first left, so brief visits in between leave no span of their own. A plain value: no clock, no
// database; every input carries its instant and returns the span writes to make, in order.
class SpanRecorder {
public:
    // Start a new open span for the state at `at`.
    struct Open {
        ForegroundState state;
        Instant at;
        friend bool operator==(const Open&, const Open&) = default;
    };
    // End the open span at `at`.
    struct Close {
        Instant at;
        EndReason reason;
        friend bool operator==(const Close&, const Close&) = default;
    };
    using Command = std::variant<Open, Close>;
    // None, one, or a close followed by an open.
    using Commands = std::vector<Command>;

    static constexpr Seconds defaultDebounce{5.0};

    // Observations of `ownBundleId` (this application's own windows) are ignored.
    SpanRecorder(Seconds debounce, std::optional<std::string> ownBundleId);

    Seconds debounce() const { return m_debounce; }
    // Takes effect at the next tick or observation.
    void setDebounce(Seconds debounce) { m_debounce = debounce; }
    const std::optional<std::string>& ownBundleId() const { return m_ownBundleId; }
    // Whether the user is present and recording runs; false at creation.
    bool isActive() const { return m_isActive; }
    // The state of the open span.
    const std::optional<ForegroundState>& committed() const { return m_committed; }
    // When a tick would commit the waiting candidate; absent without one.
    std::optional<Instant> nextDeadline() const;

    Commands observe(const ForegroundState& state, Instant at);
    Commands tick(Instant at);
    // Never returns commands: the last observed state becomes the candidate from `at`.
    Commands becameActive(Instant at);
    Commands becameInactive(Instant at, InactiveReason reason);
    // Ends recording whether or not it was active.
    Commands quit(Instant at);

private:
    struct Candidate {
        ForegroundState state;
        Instant since;  // first observed
        Instant leftAt; // start of the next span: when the committed state was first left
    };

    Commands close(Instant at, EndReason reason);

    Seconds m_debounce;
    std::optional<std::string> m_ownBundleId;
    bool m_isActive = false;
    std::optional<ForegroundState> m_committed;
    std::optional<Instant> m_committedStart; // present with m_committed
    std::optional<Candidate> m_candidate;
    std::optional<ForegroundState> m_lastObserved; // kept while inactive too
};

} // namespace quillmere
