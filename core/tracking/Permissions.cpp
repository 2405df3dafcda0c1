#include "core/tracking/Permissions.h"

namespace quillmere::Permissions {

namespace {

PermissionState grantedWhen(bool reachable)
{
    return reachable ? PermissionState::granted : PermissionState::denied;
}

} // namespace

PermissionState accessibility(SystemAccess& access)
{
    return grantedWhen(access.displayReachable());
}

PermissionState screenRecording(SystemAccess& access)
{
    return grantedWhen(access.displayReachable());
}

bool requestScreenRecording(SystemAccess& access)
{
    return screenRecording(access) == PermissionState::granted;
}

PermissionState microphone(SystemAccess& access)
{
    return grantedWhen(access.microphoneReachable());
}

bool requestMicrophone(SystemAccess& access)
{
    return microphone(access) == PermissionState::granted;
}

PermissionState automation(SystemAccess& access, Browser browser)
{
    if (!access.accessibilityEnabled())
        return PermissionState::denied;
    return access.exposesAccessibility(Browsers::bundleId(browser)) ? PermissionState::granted : PermissionState::unknown;
}

bool needsRestart(SystemAccess& access, Browser browser)
{
    if (browser == Browser::safari)
        return false;
    const std::string_view id = Browsers::bundleId(browser);
    return access.runs(id) && access.accessibilityEnabled() && !access.exposesAccessibility(id);
}

bool isInstalled(SystemAccess& access, Browser browser)
{
    return browser != Browser::safari && !access.installedNames(Browsers::bundleId(browser)).empty();
}

std::string installedName(SystemAccess& access, Browser browser)
{
    const std::vector<std::string> names =
        browser == Browser::safari ? std::vector<std::string>() : access.installedNames(Browsers::bundleId(browser));
    if (names.empty())
        return std::string(Browsers::displayName(browser));
    std::string joined = names.front();
    for (std::size_t i = 1; i < names.size(); ++i)
        joined += (i + 1 == names.size() ? " and " : ", ") + names[i];
    return joined;
}

} // namespace quillmere::Permissions
