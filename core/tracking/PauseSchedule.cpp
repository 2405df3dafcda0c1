#include "core/tracking/PauseSchedule.h"

#include "core/base/DayRange.h"

namespace quillmere::PauseSchedule {

Instant oneHour(Instant from)
{
    return from + Seconds(3600);
}

Instant untilTomorrow(Instant from, int dayStartMinutes, const TimeZone& calendar)
{
    return DayRange::containing(from, dayStartMinutes, calendar).end();
}

} // namespace quillmere::PauseSchedule
