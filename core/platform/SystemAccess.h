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

    // How many instances of an application run (a browser's main processes, not its helpers, even those
    // that outlive it for a moment), and how many of them show windows on the accessibility bus.
    struct Instances {
        int running = 0;
        int exposing = 0;
        friend bool operator==(const Instances&, const Instances&) = default;
    };

    // A display whose windows and pixels can be read: window titles, the window list and screenshots.
    virtual bool displayReachable() = 0;
    // The accessibility bus answers and accessibility is switched on, so browsers expose their pages.
    virtual bool accessibilityEnabled() = 0;
    // The running instances of the application with this identity. Browsers join the accessibility bus only
    // while accessibility is on, and only when it was on as they started: one started before shows at most
    // an empty application there.
    virtual Instances instances(std::string_view bundleId) = 0;
    // A sound source to record from that is not the monitor of an output.
    virtual bool microphoneReachable() = 0;
    // The names of the installed applications that have this identity; empty when none is installed.
    virtual std::vector<std::string> installedNames(std::string_view bundleId) = 0;
};

} // namespace quillmere
