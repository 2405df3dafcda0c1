#include "linux/pulse/AudioStreamOwner.h"

#include <pulse/proplist.h>

#include <charconv>
#include <cstring>

namespace quillmere {

namespace {

std::string text(const pa_proplist* properties, const char* key)
{
    const char* value = pa_proplist_gets(properties, key);
    return value ? std::string(value) : std::string();
}

std::optional<pid_t> processId(const pa_proplist* properties)
{
    const char* value = pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID);
    if (!value)
        return std::nullopt;
    pid_t pid = 0;
    const char* end = value + std::strlen(value);
    const auto [last, error] = std::from_chars(value, end, pid);
    if (error != std::errc() || last != end || pid <= 0)
        return std::nullopt;
    return pid;
}

} // namespace

AudioStreamOwner AudioStreamOwner::fromProperties(const pa_proplist* properties)
{
    if (!properties)
        return {};
    return {processId(properties), text(properties, PA_PROP_APPLICATION_PROCESS_BINARY),
            text(properties, PA_PROP_APPLICATION_ID)};
}

AudioStreamOwner AudioStreamOwner::completedBy(const AudioStreamOwner& fallback) const
{
    return {pid ? pid : fallback.pid, binary.empty() ? fallback.binary : binary,
            applicationId.empty() ? fallback.applicationId : applicationId};
}

} // namespace quillmere
