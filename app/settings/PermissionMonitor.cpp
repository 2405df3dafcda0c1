#include "app/settings/PermissionMonitor.h"

#include "core/tracking/Permissions.h"

#include <QMetaObject>
#include <QPointer>

namespace quillmere {

PermissionMonitor::PermissionMonitor(SystemAccess& access, QObject* parent)
    : QObject(parent)
    , m_access(access)
    , m_accessibility(Permissions::accessibility(access))
    , m_screenRecording(Permissions::screenRecording(access))
    , m_microphone(Permissions::microphone(access))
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
}

PermissionMonitor::~PermissionMonitor() = default;

PermissionState PermissionMonitor::browser(Browser browser) const
{
    const auto found = m_browsers.find(browser);
    return found == m_browsers.end() ? PermissionState::unknown : found->second;
}

std::string PermissionMonitor::browserName(Browser browser) const
{
    const auto found = m_browserNames.find(browser);
    return found == m_browserNames.end() ? std::string(Browsers::displayName(browser)) : found->second;
}

int PermissionMonitor::attentionCount() const
{
    std::vector<PermissionState> states{m_accessibility, m_screenRecording, m_microphone};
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

void PermissionMonitor::refreshEnded()
{
    if (m_running)
        m_timer.start();
}

void PermissionMonitor::refresh()
{
    bool changedNow = false;
    const auto take = [&changedNow](PermissionState& field, PermissionState value) {
        if (field != value) {
            field = value;
            changedNow = true;
        }
    };
    take(m_accessibility, Permissions::accessibility(m_access));
    take(m_screenRecording, Permissions::screenRecording(m_access));
    take(m_microphone, Permissions::microphone(m_access));
    if (changedNow)
        Q_EMIT changed();

    // A check still running ends this round when it answers.
    if (m_checkingBrowsers)
        return;
    if (m_installedBrowsers.empty()) {
        refreshEnded();
        return;
    }
    m_checkingBrowsers = true;
    if (m_browserCheck.joinable())
        m_browserCheck.join();
    QPointer<PermissionMonitor> self(this);
    m_browserCheck = std::jthread([self, access = &m_access, browsers = m_installedBrowsers] {
        std::map<Browser, PermissionState> states;
        for (Browser browser : browsers)
            states[browser] = Permissions::automation(*access, browser);
        // The monitor joins this thread before it goes, so `self` is still valid to post to.
        QMetaObject::invokeMethod(
            self.data(), [self, states] { if (self) self->browsersChecked(states); }, Qt::QueuedConnection);
    });
}

void PermissionMonitor::browsersChecked(std::map<Browser, PermissionState> states)
{
    m_checkingBrowsers = false;
    if (states != m_browsers) {
        m_browsers = std::move(states);
        Q_EMIT changed();
    }
    refreshEnded();
}

} // namespace quillmere
