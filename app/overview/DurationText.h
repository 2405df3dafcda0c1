#pragma once

#include "core/base/Time.h"

#include <string>

namespace quillmere {

// The overview's texts of a duration, by whole minutes (cut, never rounded up). Durations come from
// recorded spans and meetings; a negative or non-finite one reads as zero.

// Compact form for lists, bars and tooltips: "<1 min", "45 min", "1 h 05", "25 h 00".
std::string formatDurationShort(Seconds duration);
// Written-out form for facts: "0 min", "45 min", "1 h 5 min".
std::string formatDurationLong(Seconds duration);

} // namespace quillmere
