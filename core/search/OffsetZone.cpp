#include "core/search/OffsetZone.h"

namespace quillmere {

TimeZone offsetZone(std::optional<std::int64_t> offsetSeconds, const TimeZone& fallback)
{
    constexpr std::int64_t largest = 18 * 3600;
    if (!offsetSeconds || *offsetSeconds < -largest || *offsetSeconds > largest)
        return fallback;
    return TimeZone::fixed(static_cast<int>(*offsetSeconds));
}

} // namespace quillmere
