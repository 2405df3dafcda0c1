#pragma once

#include "core/tracking/PermissionState.h"

#include <string>
#include <vector>

namespace quillmere {

class PermissionMonitor;

// One row of the Permissions pane. Linux asks nobody: each row says what the facility needs instead
// of leading to a settings page.
struct PermissionRow {
    std::string label;
    PermissionState state;
    std::string needs;
    // The state as the row says it: stateText(state), checkingStatus until the session has answered, or
    // what to do about it.
    std::string status;

    static constexpr std::string_view footer =
        "Nothing here is asked of you: each row is what this session offers now. The microphone is used while "
        "you dictate. The current tab's address is read from each browser through accessibility.";

    static constexpr std::string_view restartStatus = "Restart it once";
    static constexpr std::string_view unreadableStatus = "Cannot be read";
    static constexpr std::string_view checkingStatus = "Checking…";

    // Accessibility, Screen Recording, Microphone, then one row per installed browser, which says whether
    // its pages can be read now: granted; denied with restartStatus while an instance started before
    // accessibility was switched on runs; unknown while it does not run; denied with unreadableStatus while
    // accessibility is off or has no bus.
    static std::vector<PermissionRow> rows(const PermissionMonitor& monitor);
    // The state's text with its first letter upper-cased ("Not yet requested").
    static std::string stateText(PermissionState state);

    friend bool operator==(const PermissionRow&, const PermissionRow&) = default;
};

} // namespace quillmere
