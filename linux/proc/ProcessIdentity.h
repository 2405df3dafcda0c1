#pragma once

#include "core/platform/AppClues.h"
#include "core/platform/AppIdentity.h"
#include "core/platform/AppIdentityResolver.h"

#include <cstdint>
#include <optional>

namespace quillmere {

// Who a running process is, from what /proc tells of it: its executable and its Flatpak sandbox.
// Used for windows (with their own clues) and for processes known only by pid and binary (audio streams).
class ProcessIdentity {
public:
    // The clues given, with the process's binary (unless one is given) and Flatpak id added.
    static AppClues clues(std::int32_t pid, AppClues known = {});
    // This application for our own process; otherwise what the resolver makes of the process's clues.
    static std::optional<AppIdentity> of(const AppIdentityResolver& resolver, std::int32_t pid, AppClues known = {});
    // False once the process has exited.
    static bool isRunning(std::int32_t pid);
};

} // namespace quillmere
