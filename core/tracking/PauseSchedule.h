#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"

namespace quillmere::PauseSchedule {

// The end of a pause of one hour.
Instant oneHour(Instant from);
// The end of a pause until tomorrow: the start of the user's next day after `from`.
Instant untilTomorrow(Instant from, int dayStartMinutes, const TimeZone& calendar);

} // namespace quillmere::PauseSchedule
