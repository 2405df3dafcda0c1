#include "app/settings/PermissionRow.h"

#include "app/settings/PermissionMonitor.h"

namespace quillmere {

std::vector<PermissionRow> PermissionRow::rows(const PermissionMonitor& monitor)
{
    const bool answered = monitor.hasAnswered();
    const auto row = [answered](std::string label, PermissionState state, std::string needs) {
        return PermissionRow{std::move(label), state, std::move(needs),
                             answered ? stateText(state) : std::string(checkingStatus)};
    };
    std::vector<PermissionRow> rows{
        row("Accessibility", monitor.accessibility(),
            "Window titles are read from the X display: Quillmere needs an X session (or XWayland windows)."),
        row("Screen Recording", monitor.screenRecording(),
            "Screenshots are taken from the X display: Quillmere needs an X session."),
        row("Microphone", monitor.microphone(),
            "Dictation needs a microphone: a sound input that is not the monitor of an output."),
    };
    for (Browser browser : monitor.installedBrowsers()) {
        const std::string name = monitor.browserName(browser);
        if (monitor.browserNeedsRestart(browser)) {
            rows.push_back({"Automation: " + name, PermissionState::denied,
                            name + " was started before accessibility was switched on, so it gives no page "
                                   "addresses. Quit " + name + " and start it again, once.",
                            std::string(restartStatus)});
            continue;
        }
        rows.push_back(row("Automation: " + name, monitor.browser(browser),
                           "Quillmere switches the desktop's accessibility on as it starts, so " + name +
                               " shows its page addresses. If they still cannot be read, restart " + name +
                               " once; without an accessibility bus (at-spi2-core), start it with "
                               "--force-renderer-accessibility."));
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
