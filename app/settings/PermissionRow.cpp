#include "app/settings/PermissionRow.h"

#include "app/settings/PermissionMonitor.h"

namespace quillmere {

std::vector<PermissionRow> PermissionRow::rows(const PermissionMonitor& monitor)
{
    std::vector<PermissionRow> rows{
        {"Accessibility", monitor.accessibility(),
         "Window titles are read from the X display: Quillmere needs an X session (or XWayland windows)."},
        {"Screen Recording", monitor.screenRecording(),
         "Screenshots are taken from the X display: Quillmere needs an X session."},
        {"Microphone", monitor.microphone(),
         "Dictation needs a microphone: a sound input that is not the monitor of an output."},
    };
    for (Browser browser : monitor.installedBrowsers()) {
        rows.push_back({"Automation: " + std::string(Browsers::displayName(browser)), monitor.browser(browser),
                        "Accessibility must be switched on, and " + std::string(Browsers::displayName(browser)) +
                            " started after it, for its page address to be read."});
    }
    return rows;
}

std::string PermissionRow::stateText(PermissionState state)
{
    std::string text(permissionStateText(state));
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace quillmere
