#include "linux/access/LinuxSystemAccess.h"

#include "linux/atspi/AccessibilityBus.h"
#include "linux/proc/ProcessIdentity.h"
#include "linux/pulse/PulseMicrophone.h"
#include "linux/x11/X11Error.h"
#include "linux/x11/X11WindowOwner.h"
#include "linux/x11/XcbConnection.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace quillmere {

namespace {

// The parent of a process, from /proc/<pid>/stat; nothing once the process has gone.
std::optional<std::int32_t> parentOf(std::int32_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    // The command name in parentheses may hold spaces and parentheses: the fields follow the last one.
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    char state = 0;
    std::int32_t parent = 0;
    if (!(fields >> state >> parent))
        return std::nullopt;
    return parent;
}

// Chromium starts its helpers with a "--type=" argument (renderer, zygote, utility...).
bool isChromiumHelper(std::int32_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string argument;
    while (std::getline(file, argument, '\0')) {
        if (argument.starts_with("--type="))
            return true;
    }
    return false;
}

// The running processes of the application with this identity, each with its parent.
std::map<std::int32_t, std::int32_t> processesOf(const AppIdentityResolver& resolver, std::string_view bundleId)
{
    std::map<std::int32_t, std::int32_t> processes;
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc", error);
    if (error)
        return processes;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto pid = static_cast<std::int32_t>(std::stol(name));
        const auto identity = ProcessIdentity::of(resolver, pid);
        if (!identity || identity->bundleId != bundleId)
            continue;
        if (const auto parent = parentOf(pid))
            processes[pid] = *parent;
    }
    return processes;
}

} // namespace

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

SystemAccess::Instances LinuxSystemAccess::instances(std::string_view bundleId)
{
    const std::map<std::int32_t, std::int32_t> processes = processesOf(m_resolver, bundleId);
    // A browser's helpers are its own children (and grandchildren): an instance is a process whose parent
    // is not one of the application's. Helpers that outlive their browser for a moment, given to another
    // parent, still carry their helper's argument.
    std::set<std::int32_t> candidates;
    for (const auto& [pid, parent] : processes) {
        if (!processes.contains(parent) && !isChromiumHelper(pid))
            candidates.insert(pid);
    }
    if (candidates.empty())
        return {};
    // Of this session are those with a window on its display and those that joined its accessibility
    // bus: a browser of another session or another user does neither.
    std::set<std::int32_t> ours;
    std::set<std::int32_t> exposing;
    for (const std::int32_t pid : windowOwners()) {
        if (candidates.contains(pid))
            ours.insert(pid);
    }
    const auto deadline = AccessibilityBus::Clock::now() + timeout;
    const auto bus = AccessibilityBus::connect(deadline);
    if (bus) {
        bus->setDeadline(deadline);
        for (const auto& application : bus->applications().value_or(std::vector<AccessibilityBus::Object>())) {
            const auto pid = bus->processOf(application.bus);
            if (!pid || !candidates.contains(static_cast<std::int32_t>(*pid)))
                continue;
            ours.insert(static_cast<std::int32_t>(*pid));
            // A browser started before accessibility was on may still register, through its toolkit, an
            // application without a single window: its pages cannot be read.
            const auto windows = bus->children(application);
            if (windows && !windows->empty())
                exposing.insert(static_cast<std::int32_t>(*pid));
        }
    }
    return {static_cast<int>(ours.size()), static_cast<int>(exposing.size())};
}

std::set<std::int32_t> LinuxSystemAccess::windowOwners()
{
    if (!displayReachable())
        return {};
    std::lock_guard lock(m_displayMutex);
    if (!m_display)
        return {};
    std::vector<X11WindowOwner> described;
    for (const xcb_window_t window : m_display->clientList())
        described.emplace_back(*m_display, window);
    std::set<std::int32_t> owners;
    for (X11WindowOwner& owner : described)
        owners.insert(owner.take(m_resolver).pid);
    owners.erase(0);
    return owners;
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
