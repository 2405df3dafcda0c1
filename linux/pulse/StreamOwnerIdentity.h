#pragma once

#include "core/platform/AppIdentityResolver.h"
#include "linux/pulse/AudioStreamOwner.h"

#include <string>

namespace quillmere {

// The bundle id of the program behind a recording stream, for PulseAudioInputProcesses: the
// application identity of its process (the stream's binary, else the one /proc names for its pid, and
// the process's Flatpak id), so every Teams client ("teams", "teams-for-linux", …) is
// "com.microsoft.teams2" and this application is itself. A stream that names neither falls back to
// its application id as a desktop-file id. A call in a browser tab records under the browser's
// identity. Pure apart from reading /proc; safe from any thread.
class StreamOwnerIdentity {
public:
    explicit StreamOwnerIdentity(AppIdentityResolver resolver);

    // "" when nothing names the program.
    std::string bundleId(const AudioStreamOwner& owner) const;

private:
    AppIdentityResolver m_resolver;
};

} // namespace quillmere
