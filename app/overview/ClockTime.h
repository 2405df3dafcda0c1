#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"

#include <string>
#include <string_view>

namespace quillmere {

// The time of day of an instant in a zone: the two-digit hour in the locale's hour cycle without a
// day-period marker, the locale's separator and the two-digit minute ("17:30", "05:30" in a
// 12-hour locale). No date, no seconds.
std::string formatClockTime(Instant instant, const TimeZone& zone, std::string_view localeId);
// The same in the process's default locale.
std::string formatClockTime(Instant instant, const TimeZone& zone);

} // namespace quillmere
