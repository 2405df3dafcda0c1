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
        std::string label = "Automation: " + name;
        const auto pages = monitor.browserPages(browser);
        if (!pages) {
            rows.push_back(row(std::move(label), PermissionState::unknown,
                               "Page addresses are read from " + name + " through the desktop's accessibility."));
            continue;
        }
        const PermissionState state = Permissions::automation(*pages);
        std::string status = stateText(state);
        std::string needs;
        switch (*pages) {
        case Permissions::BrowserPages::readable:
            needs = name + " gives its page addresses: the desktop's accessibility was on when it started.";
            break;
        case Permissions::BrowserPages::restartNeeded:
            status = restartStatus;
            needs = name + " was started before the desktop's accessibility was switched on, so it gives no page "
                           "addresses. Quit " + name + " and start it again, once.";
            break;
        case Permissions::BrowserPages::notRunning:
            needs = "The desktop's accessibility is on: started from now on, " + name + " gives its page addresses.";
            break;
        case Permissions::BrowserPages::unreadable:
            status = unreadableStatus;
            needs = "The desktop's accessibility is off, or there is no accessibility bus (at-spi2-core), so no page "
                    "address of " + name + " can be read. Quillmere switches accessibility on as it starts; where "
                    "that fails, start " + name + " with --force-renderer-accessibility.";
            break;
        }
        rows.push_back({std::move(label), state, std::move(needs), std::move(status)});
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
