#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

struct pa_proplist;

namespace quillmere {

// What the sound server tells of the program behind a recording stream: the input of the
// application identity resolver that turns it into a bundle id.
struct AudioStreamOwner {
    std::optional<pid_t> pid;   // "application.process.id"
    std::string binary;         // "application.process.binary", the executable's file name
    std::string applicationId;  // "application.id", e.g. a desktop-file id; often absent

    // Reads the three properties; a missing or unreadable one stays empty. Null gives an empty owner.
    static AudioStreamOwner fromProperties(const pa_proplist* properties);
    // This owner with each missing field taken from `fallback` (a stream's owner completed by its client's).
    AudioStreamOwner completedBy(const AudioStreamOwner& fallback) const;

    bool operator==(const AudioStreamOwner&) const = default;
};

} // namespace quillmere
