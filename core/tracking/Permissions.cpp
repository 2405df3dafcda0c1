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

BrowserPages browserPages(SystemAccess& access, Browser browser)
{
    const SystemAccess::Instances instances =
        browser == Browser::safari ? SystemAccess::Instances{} : access.instances(Browsers::bundleId(browser));
    // A browser started with accessibility forced on by its own flag gives its pages whatever the switch says.
    if (instances.running > 0 && instances.exposing == instances.running)
        return BrowserPages::readable;
    if (!access.accessibilityEnabled())
        return BrowserPages::unreadable;
    return instances.running == 0 ? BrowserPages::notRunning : BrowserPages::restartNeeded;
}

PermissionState automation(BrowserPages pages)
{
    switch (pages) {
    case BrowserPages::readable: return PermissionState::granted;
    case BrowserPages::notRunning: return PermissionState::unknown;
    case BrowserPages::restartNeeded:
    case BrowserPages::unreadable: break;
    }
    return PermissionState::denied;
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
