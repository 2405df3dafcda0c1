#include "core/day/FormatDuration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillmere {

std::string formatDuration(Seconds duration)
{
    const double seconds = duration.count();
    if (!std::isfinite(seconds) || seconds < 60)
        return "<1m";
    const auto minutes = static_cast<std::int64_t>(std::trunc(std::min(seconds / 60, 9.0e18)));
    if (minutes < 60)
        return std::to_string(minutes) + "m";
    return std::to_string(minutes / 60) + "h " + std::to_string(minutes % 60) + "m";
}

} // namespace quillmere
