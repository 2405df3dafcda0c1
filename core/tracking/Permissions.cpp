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

bool isInstalled(SystemAccess& access, Browser browser)
{
    return browser != Browser::safari && access.isInstalled(Browsers::bundleId(browser));
}

} // namespace quillmere::Permissions
