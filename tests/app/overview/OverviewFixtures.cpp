#include "OverviewFixtures.h"

namespace quillmere::overviewfixtures {

DayRange utcDay()
{
    return DayRange({2025, 3, 7}, 240, TimeZone::fixed(0));
}

Instant at(int hour, int minute, int second)
{
    // 2025-03-07 00:00 UTC
    return instantFromEpochSeconds(1741305600.0 + hour * 3600 + minute * 60 + second);
}

DaySpan span(std::int64_t id, Instant start, Instant end, const std::string& bundleId, const std::string& appName,
             std::optional<std::string> url)
{
    return DaySpan{id, start, end, ForegroundState{bundleId, appName, std::nullopt, std::move(url)}, false};
}

} // namespace quillmere::overviewfixtures
