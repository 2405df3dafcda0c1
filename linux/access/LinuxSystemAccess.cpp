#include "linux/access/LinuxSystemAccess.h"

#include "linux/atspi/AccessibilityBus.h"
#include "linux/proc/ProcessIdentity.h"
#include "linux/pulse/PulseMicrophone.h"
#include "linux/x11/X11Error.h"
#include "linux/x11/XcbConnection.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace quillmere {

LinuxSystemAccess::LinuxSystemAccess(const AppIdentityResolver& resolver)
    : m_resolver(resolver)
{
}

LinuxSystemAccess::~LinuxSystemAccess() = default;

bool LinuxSystemAccess::displayReachable()
{
    const char* variable = std::getenv("DISPLAY");
    const std::string display = variable ? variable : "";
    std::lock_guard lock(m_displayMutex);
    if (m_display && m_displayName == display && m_display->isOpen())
        return true;
    m_display.reset();
    try {
        m_display = std::make_unique<XcbConnection>(display);
        m_displayName = display;
        return true;
    } catch (const X11Error&) {
        return false;
    }
}

bool LinuxSystemAccess::accessibilityEnabled()
{
    const auto deadline = AccessibilityBus::Clock::now() + timeout;
    return AccessibilityBus::isEnabled(deadline) && AccessibilityBus::connect(deadline) != nullptr;
}

bool LinuxSystemAccess::exposesAccessibility(std::string_view bundleId)
{
    const auto deadline = AccessibilityBus::Clock::now() + timeout;
    const auto bus = AccessibilityBus::connect(deadline);
    if (!bus)
        return false;
    bus->setDeadline(deadline);
    const auto applications = bus->applications();
    if (!applications)
        return false;
    for (const auto& application : *applications) {
        const auto pid = bus->processOf(application.bus);
        if (!pid)
            continue;
        const auto identity = ProcessIdentity::of(m_resolver, static_cast<std::int32_t>(*pid));
        if (!identity || identity->bundleId != bundleId)
            continue;
        // A browser started before accessibility was on still registers, through its toolkit, an
        // application without a single window: its pages cannot be read.
        const auto windows = bus->children(application);
        if (windows && !windows->empty())
            return true;
    }
    return false;
}

bool LinuxSystemAccess::runs(std::string_view bundleId)
{
    std::error_code error;
    std::filesystem::directory_iterator processes("/proc", error);
    if (error)
        return false;
    const pid_t own = ::getpid();
    for (const auto& entry : processes) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto pid = static_cast<std::int32_t>(std::stol(name));
        if (pid == own)
            continue;
        const auto identity = ProcessIdentity::of(m_resolver, pid);
        if (identity && identity->bundleId == bundleId)
            return true;
    }
    return false;
}

bool LinuxSystemAccess::microphoneReachable()
{
    return PulseMicrophone::isReachable(timeout);
}

std::vector<std::string> LinuxSystemAccess::installedNames(std::string_view bundleId)
{
    return m_resolver.installedNames(bundleId);
}

} // namespace quillmere
