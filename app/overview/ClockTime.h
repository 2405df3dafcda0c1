#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"

#include <string>
#include <string_view>

namespace quillmere {

// Every time of day the program shows is written by these functions, so no two texts disagree.
//
// The clock time of an instant: the hour in the locale's hour cycle, with a leading zero only where the
// locale writes one, the locale's separator and the two-digit minute; a 12-hour locale keeps its
// day-period marker ("3:54 PM"), since an hour without it can be misread. The C and POSIX locales read
// 24-hour ("15:54", "03:54"). No date, no seconds.
std::string formatClockTime(Instant instant, const TimeZone& zone, std::string_view localeId);
// The same in the process's default locale.
std::string formatClockTime(Instant instant, const TimeZone& zone);

// The hour alone, as the locale's clock writes it, without minute or day period ("08" or "8"), for the
// marks of a small time axis.
std::string formatClockHour(Instant instant, const TimeZone& zone, std::string_view localeId);
std::string formatClockHour(Instant instant, const TimeZone& zone);

// The day of the month, the abbreviated month and the clock time in the locale's order ("12 Mar, 15:54",
// "Mar 12, 3:54 PM").
std::string formatDayMonthClockTime(Instant instant, const TimeZone& zone, std::string_view localeId);

// The date pattern (Unicode TR35) behind formatClockTime: "HH:mm", "h:mm a", "H.mm".
std::string clockPattern(std::string_view localeId);
// The same as a display format for Qt's time editors: "HH:mm", "h:mm AP".
std::string clockDisplayFormat(std::string_view localeId);
// The process's default locale, as the functions above take it.
std::string defaultClockLocale();

} // namespace quillmere
