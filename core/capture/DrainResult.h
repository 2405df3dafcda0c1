#pragma once

#include <optional>
#include <string>

namespace quillmere {

// The counts of one drain of the pending analyses of a time range.
struct DrainResult {
    // Shots that ended described.
    int analysed = 0;
    // Shots that ended failed, and shots whose row could not be read or no longer exists.
    int failed = 0;
    // Shots left for later: rescheduled after a transient error, still waiting for a note, no server
    // configured, cancelled, and every shot not yet handled when the drain stopped early.
    int skipped = 0;
    // Shots a private rule kept from the model.
    int skippedPrivate = 0;
    // The error message that stopped the drain early, or the cancellation's text when its stop was
    // requested; none when it went through.
    std::optional<std::string> stoppedWith;

    friend bool operator==(const DrainResult&, const DrainResult&) = default;
};

} // namespace quillmere
