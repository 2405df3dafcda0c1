#include "core/base/Time.h"

#include <cmath>

namespace quillmere {

Instant instantFromEpochSeconds(double seconds)
{
    return Instant(Seconds(seconds));
}

double epochSeconds(Instant instant)
{
    return instant.time_since_epoch().count();
}

std::int64_t epochMillis(Instant instant)
{
    return static_cast<std::int64_t>(std::llround(epochSeconds(instant) * 1000.0));
}

Instant instantFromEpochMillis(std::int64_t millis)
{
    return instantFromEpochSeconds(static_cast<double>(millis) / 1000.0);
}

} // namespace quillmere
