#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillmere {

// The state of one permission; its text is both stored and shown.
enum class PermissionState {
    granted,
    denied,
    notRequested, // "not yet requested"
    unknown,      // "unknown (start the browser to check)"
};

inline constexpr std::array<PermissionState, 4> allPermissionStates{PermissionState::granted, PermissionState::denied,
                                                                    PermissionState::notRequested, PermissionState::unknown};

std::string_view permissionStateText(PermissionState state);
// The state whose text this is, exactly; nothing for any other text.
std::optional<PermissionState> permissionStateFromText(std::string_view text);

} // namespace quillmere
