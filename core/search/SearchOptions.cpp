#include "core/search/SearchOptions.h"

#include <utility>

namespace quillmere {

SearchOptions::SearchOptions(PrivateRules rules, int dayStartMinutes, double idleThreshold, TimeZone calendar,
                             TimeZone currentZone)
    : rules(std::move(rules))
    , dayStartMinutes(dayStartMinutes)
    , idleThreshold(idleThreshold)
    , calendar(std::move(calendar))
    , currentZone(std::move(currentZone))
{
}

SearchOptions::SearchOptions(const Settings& settings, TimeZone calendar, TimeZone currentZone)
    : SearchOptions(settings.privateMatcher(), settings.dayStart(), static_cast<double>(settings.idleThresholdSeconds),
                    std::move(calendar), std::move(currentZone))
{
}

} // namespace quillmere
