#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// What this session lets Quillmere reach. Linux asks no one for permission: each answer is whether the
// facility can be reached right now. Nothing is prompted or remembered; each call looks afresh, waits
// briefly at most, and may run on any thread.
class SystemAccess {
public:
    virtual ~SystemAccess() = default;

    // A display whose windows and pixels can be read: window titles, the window list and screenshots.
    virtual bool displayReachable() = 0;
    // The accessibility bus answers and accessibility is switched on, so browsers expose their pages.
    virtual bool accessibilityEnabled() = 0;
    // A running application with this identity shows its windows on the accessibility bus (browsers join it
    // only while accessibility is on; some only when it was on at their start, and one started before shows
    // at most an empty application there).
    virtual bool exposesAccessibility(std::string_view bundleId) = 0;
    // A process of an application with this identity runs, whether it shows itself on the bus or not.
    virtual bool runs(std::string_view bundleId) = 0;
    // A sound source to record from that is not the monitor of an output.
    virtual bool microphoneReachable() = 0;
    // The names of the installed applications that have this identity; empty when none is installed.
    virtual std::vector<std::string> installedNames(std::string_view bundleId) = 0;
};

} // namespace quillmere
