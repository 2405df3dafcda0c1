#pragma once

#include "core/platform/AppIdentityResolver.h"
#include "core/platform/SystemAccess.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace quillmere {

class XcbConnection;

// The session's facilities as they stand: the X display named by DISPLAY (a Wayland session without X
// access has none), the accessibility bus and its switch, the sound server's sources, and the desktop
// entries the resolver was given. Each question waits at most `timeout`. The display's answer is one kept
// connection (the permission poll asks every few seconds) that the server still holds open; once it
// closed, or DISPLAY names another display, a new connection is tried.
class LinuxSystemAccess final : public SystemAccess {
public:
    static constexpr std::chrono::milliseconds timeout{500};

    explicit LinuxSystemAccess(const AppIdentityResolver& resolver);
    ~LinuxSystemAccess() override;

    bool displayReachable() override;
    bool accessibilityEnabled() override;
    // The instances of this session, among the processes of /proc: those with a window on the display
    // and those on the accessibility bus. Asks the display and the bus only when the application runs.
    Instances instances(std::string_view bundleId) override;
    bool microphoneReachable() override;
    std::vector<std::string> installedNames(std::string_view bundleId) override;

private:
    // The pids of the clients of the windows in the window manager's list on the display.
    std::set<std::int32_t> windowOwners();

    const AppIdentityResolver& m_resolver;
    std::mutex m_displayMutex;
    std::unique_ptr<XcbConnection> m_display; // the display named by m_displayName, while it answered
    std::string m_displayName;
};

} // namespace quillmere
