#pragma once

#include "core/base/DayRange.h"
#include "core/day/DayData.h"

#include <cstdint>
#include <string>

namespace quillmere::overviewfixtures {

// A day in UTC starting at 04:00 on 7 March 2025, so clock texts read as written.
DayRange utcDay();
// The instant at a clock time of that calendar date in UTC (hours past 24 run into the next date).
Instant at(int hour, int minute, int second = 0);

DaySpan span(std::int64_t id, Instant start, Instant end, const std::string& bundleId, const std::string& appName,
             std::optional<std::string> url = {});

} // namespace quillmere::overviewfixtures
