#include "app/overview/DurationText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace quillmere {

namespace {

std::int64_t wholeMinutes(Seconds duration)
{
    const double minutes = duration.count() / 60;
    // Beyond this no recorded duration reaches; it keeps the cast defined.
    constexpr double most = 1e15;
    if (!std::isfinite(minutes) || minutes <= 0)
        return minutes > 0 ? static_cast<std::int64_t>(most) : 0;
    return static_cast<std::int64_t>(std::min(minutes, most));
}

} // namespace

std::string formatDurationShort(Seconds duration)
{
    const std::int64_t minutes = wholeMinutes(duration);
    if (minutes == 0)
        return "<1 min";
    if (minutes < 60)
        return std::to_string(minutes) + " min";
    char text[48];
    std::snprintf(text, sizeof text, "%lld h %02d", static_cast<long long>(minutes / 60), static_cast<int>(minutes % 60));
    return text;
}

std::string formatDurationLong(Seconds duration)
{
    const std::int64_t minutes = wholeMinutes(duration);
    if (minutes < 60)
        return std::to_string(minutes) + " min";
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

} // namespace quillmere
