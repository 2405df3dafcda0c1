#include "core/base/TimeZone.h"

#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>

namespace quillmere {

TimeZone::TimeZone(std::shared_ptr<const icu::TimeZone> zone)
    : m_zone(std::move(zone))
{
}

TimeZone TimeZone::current()
{
    // ICU caches the default zone for the life of the process; the machine's zone can change.
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
    return TimeZone(std::shared_ptr<const icu::TimeZone>(icu::TimeZone::createDefault()));
}

std::optional<TimeZone> TimeZone::named(const std::string& id)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return std::nullopt;
    return TimeZone(std::shared_ptr<const icu::TimeZone>(std::move(zone)));
}

TimeZone TimeZone::fixed(int offsetSeconds)
{
    auto* zone = new icu::SimpleTimeZone(offsetSeconds * 1000, icu::UnicodeString::fromUTF8("GMT-fixed"));
    return TimeZone(std::shared_ptr<const icu::TimeZone>(zone));
}

std::string TimeZone::id() const
{
    icu::UnicodeString id;
    m_zone->getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
}

int TimeZone::offsetSeconds(Instant at) const
{
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    m_zone->getOffset(std::floor(epochSeconds(at) * 1000.0), false, raw, dst, status);
    if (U_FAILURE(status))
        return 0;
    return (raw + dst) / 1000;
}

const icu::TimeZone& TimeZone::icu() const
{
    return *m_zone;
}

} // namespace quillmere
