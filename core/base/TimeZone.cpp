#include "core/base/TimeZone.h"

#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

#include <sys/stat.h>

namespace quillmere {

TimeZone::TimeZone(std::shared_ptr<const icu::TimeZone> zone)
    : m_zone(std::move(zone))
{
}

namespace {

// What the machine's zone is read from: TZ, else /etc/localtime, a link to a zone file or a copy of
// one. Setting the zone rewrites one of them, and a few system calls tell that it changed.
struct HostZoneSource {
    struct File {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNanoseconds = 0;
        bool exists = false;

        friend bool operator==(const File&, const File&) = default;
    };

    std::optional<std::string> tz;
    File link;   // /etc/localtime itself
    File target; // what it leads to

    friend bool operator==(const HostZoneSource&, const HostZoneSource&) = default;

    static File fileOf(const struct stat& status, bool exists)
    {
        if (!exists)
            return {};
        return File{status.st_dev, status.st_ino, status.st_size,
                    status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec, true};
    }

    static HostZoneSource now()
    {
        HostZoneSource source;
        if (const char* tz = std::getenv("TZ"))
            source.tz = tz;
        struct stat status {};
        source.link = fileOf(status, ::lstat("/etc/localtime", &status) == 0);
        source.target = fileOf(status, ::stat("/etc/localtime", &status) == 0);
        return source;
    }
};

} // namespace

TimeZone TimeZone::current()
{
    // ICU's detection rewrites static buffers without a lock and, where /etc/localtime is a copy of a
    // zone file, compares it with every file of the zone database: it runs under one lock, and only
    // when what it reads has changed.
    static std::mutex detecting;
    static std::optional<HostZoneSource> detectedFrom;
    static std::shared_ptr<const icu::TimeZone> detected;
    HostZoneSource source = HostZoneSource::now();
    const std::lock_guard lock(detecting);
    if (!detected || source != *detectedFrom) {
        std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        // ICU's own default follows the machine too, for what reads it without asking us.
        icu::TimeZone::adoptDefault(host->clone());
        detected = std::move(host);
        detectedFrom = std::move(source);
    }
    return TimeZone(detected);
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
