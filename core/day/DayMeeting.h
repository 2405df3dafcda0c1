#pragma once

#include "core/base/Time.h"

#include <cstdint>
#include <string>

namespace quillmere {

// One meeting as seen from a day; never cut to the day's interval.
struct DayMeeting {
    std::int64_t id = 0;
    Instant start{};
    Instant end{}; // a running meeting ends at the later of its start and the current time
    bool isOpen = false;
    std::string title{};
    std::string notes{};

    Seconds duration() const { return end - start; }

    friend bool operator==(const DayMeeting&, const DayMeeting&) = default;
};

} // namespace quillmere
