#pragma once

#include "core/platform/AppIdentityResolver.h"
#include "core/platform/SystemAccess.h"

#include <chrono>

namespace quillmere {

// The session's facilities as they stand: the X display named by DISPLAY (a Wayland session without X
// access has none), the accessibility bus and its switch, the sound server's sources, and the desktop
// entries the resolver was given. Keeps no connection; each question waits at most `timeout`.
class LinuxSystemAccess final : public SystemAccess {
public:
    static constexpr std::chrono::milliseconds timeout{500};

    explicit LinuxSystemAccess(const AppIdentityResolver& resolver);

    bool displayReachable() override;
    bool accessibilityEnabled() override;
    bool exposesAccessibility(std::string_view bundleId) override;
    bool microphoneReachable() override;
    std::vector<std::string> installedNames(std::string_view bundleId) override;

private:
    const AppIdentityResolver& m_resolver;
};

} // namespace quillmere
