#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"

#include <string>
#include <string_view>

namespace quillmere {

// Dates as the details show them, in the user's locale (the process's default unless given).
namespace DetailDates {

// The abbreviated date and the clock time ("12 Mar 2025, 17:05", "Mar 12, 2025, 5:05 PM").
std::string dateAndTime(Instant instant, const TimeZone& zone, std::string_view localeId = {});
// The abbreviated date alone ("12 Mar 2025").
std::string date(Instant instant, const TimeZone& zone, std::string_view localeId = {});
// The clock time for an instant of today, else the day number and abbreviated month before it.
std::string noteDate(Instant instant, Instant now, const TimeZone& zone, std::string_view localeId = {});
// "Today " and the clock time for an instant of today; else the abbreviated weekday, day and month
// (with the year when it is not the current one) and the clock time.
std::string todoGroupTime(Instant instant, Instant now, const TimeZone& zone, std::string_view localeId = {});

} // namespace DetailDates

} // namespace quillmere
