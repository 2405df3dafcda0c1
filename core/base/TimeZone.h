#pragma once

#include "core/base/Time.h"

#include <memory>
#include <optional>
#include <string>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace quillmere {

// A time zone by its identifier ("Europe/Berlin"), backed by ICU.
class TimeZone {
public:
    // The machine's current zone (TZ, else /etc/localtime). Any thread; detected again only when TZ or
    // /etc/localtime changed since the last call.
    static TimeZone current();
    // A named zone; nothing when ICU does not know the identifier (ICU would silently give GMT).
    static std::optional<TimeZone> named(const std::string& id);
    // A zone at a fixed offset east of UTC, in seconds.
    static TimeZone fixed(int offsetSeconds);

    std::string id() const;
    // Offset from UTC in seconds at that instant, daylight saving included.
    int offsetSeconds(Instant at) const;

    const icu::TimeZone& icu() const;

private:
    explicit TimeZone(std::shared_ptr<const icu::TimeZone> zone);
    std::shared_ptr<const icu::TimeZone> m_zone;
};

} // namespace quillmere
