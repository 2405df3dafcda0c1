#include "app/settings/PermissionMonitor.h"

#include "app/shell/SerialQueue.h"
#include "core/tracking/Permissions.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace quillmere {

PermissionMonitor::PermissionMonitor(SystemAccess& access, SerialQueue& checks, QObject* parent)
    : QObject(parent)
    , m_access(access)
    , m_checks(checks)
{
    for (Browser browser : Browsers::all) {
        if (Permissions::isInstalled(access, browser)) {
            m_installedBrowsers.push_back(browser);
            m_browserNames[browser] = Permissions::installedName(access, browser);
        }
    }
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &PermissionMonitor::refresh);
    refresh();
}

PermissionState PermissionMonitor::browser(Browser browser) const
{
    const auto pages = browserPages(browser);
    return pages ? Permissions::automation(*pages) : PermissionState::unknown;
}

std::optional<Permissions::BrowserPages> PermissionMonitor::browserPages(Browser browser) const
{
    const auto found = m_states.browsers.find(browser);
    return found == m_states.browsers.end() ? std::nullopt : std::optional(found->second);
}

std::string PermissionMonitor::browserName(Browser browser) const
{
    const auto found = m_browserNames.find(browser);
    return found == m_browserNames.end() ? std::string(Browsers::displayName(browser)) : found->second;
}

int PermissionMonitor::attentionCount() const
{
    std::vector<PermissionState> states{m_states.accessibility, m_states.screenRecording, m_states.microphone};
    for (Browser installed : m_installedBrowsers)
        states.push_back(browser(installed));
    int count = 0;
    for (PermissionState state : states) {
        if (state == PermissionState::denied || state == PermissionState::notRequested)
            ++count;
    }
    return count;
}

void PermissionMonitor::run()
{
    if (m_running)
        return;
    m_running = true;
    refresh();
}

void PermissionMonitor::stop()
{
    m_running = false;
    m_timer.stop();
}

void PermissionMonitor::refresh()
{
    // A check still running ends this round when it answers.
    if (m_checking)
        return;
    m_checking = true;
    // The answer goes through the application object, which outlives the monitor, and finds the monitor
    // through a guard that only the main thread reads.
    m_checks.post(
        [self = QPointer<PermissionMonitor>(this), access = &m_access, browsers = m_installedBrowsers]() mutable {
            States states = check(*access, browsers);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self = std::move(self), states = std::move(states)]() mutable {
                    if (self)
                        self->checked(std::move(states));
                },
                Qt::QueuedConnection);
        },
        "a permission check");
}

PermissionMonitor::States PermissionMonitor::check(SystemAccess& access, const std::vector<Browser>& browsers)
{
    States states;
    states.accessibility = Permissions::accessibility(access);
    states.screenRecording = Permissions::screenRecording(access);
    states.microphone = Permissions::microphone(access);
    for (Browser browser : browsers)
        states.browsers[browser] = Permissions::browserPages(access, browser);
    return states;
}

void PermissionMonitor::checked(States states)
{
    m_checking = false;
    m_answered = true;
    if (states != m_states) {
        m_states = std::move(states);
        Q_EMIT changed();
    }
    if (m_running)
        m_timer.start();
}

} // namespace quillmere
