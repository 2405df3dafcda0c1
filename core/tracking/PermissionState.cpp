#include "core/tracking/PermissionState.h"

namespace quillmere {

std::string_view permissionStateText(PermissionState state)
{
    switch (state) {
    case PermissionState::granted: return "granted";
    case PermissionState::denied: return "denied";
    case PermissionState::notRequested: return "not yet requested";
    case PermissionState::unknown: return "unknown (start the browser to check)";
    }
    return {};
}

std::optional<PermissionState> permissionStateFromText(std::string_view text)
{
    for (PermissionState state : allPermissionStates)
        if (permissionStateText(state) == text)
            return state;
    return std::nullopt;
}

} // namespace quillmere
