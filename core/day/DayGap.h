#pragma once

#include "core/base/Time.h"
#include "core/tracking/EndReason.h"

#include <optional>
#include <string_view>

namespace quillmere {

// A stretch between two spans of a day in which nothing was in front.
struct DayGap {
    // Why nothing was recorded, stored and shown by its text.
    enum class Kind {
        idle,   // "idle"
        locked, // "locked"
        asleep, // "asleep"
        paused, // "paused"
        noData, // "no data"
    };

    static std::string_view kindText(Kind kind);
    static std::optional<Kind> kindFromText(std::string_view text);
    // The kind of a gap that follows a span ended for `reason` (none: the span had no reason).
    static Kind kindAfter(std::optional<EndReason> reason);

    Instant start{};
    Instant end{}; // where the next span begins
    Kind kind = Kind::noData;

    Seconds duration() const { return end - start; }

    friend bool operator==(const DayGap&, const DayGap&) = default;
};

} // namespace quillmere
