#pragma once

#include "core/tracking/Browser.h"
#include "core/tracking/PermissionState.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quillmere {

class SystemAccess;

// The live state of what Quillmere needs from the session: an X display for window titles and
// screenshots, a microphone, and per installed browser whether its page can be read through
// accessibility. Sampled at creation (browsers only by the first refresh), then while running again one
// second after each refresh has ended, so a slow check never overlaps the next one. Main thread; the
// browser checks run on a thread of their own.
class PermissionMonitor final : public QObject {
    Q_OBJECT

public:
    static constexpr int intervalMilliseconds = 1000;

    explicit PermissionMonitor(SystemAccess& access, QObject* parent = nullptr);
    ~PermissionMonitor() override;

    PermissionState accessibility() const { return m_accessibility; }
    PermissionState screenRecording() const { return m_screenRecording; }
    PermissionState microphone() const { return m_microphone; }
    // A browser not checked yet reads unknown.
    PermissionState browser(Browser browser) const;
    // Fixed at creation, in the order of Browsers::all.
    const std::vector<Browser>& installedBrowsers() const { return m_installedBrowsers; }
    // The browser under the names it is installed with ("Chromium"), fixed at creation.
    std::string browserName(Browser browser) const;
    // The states that are denied or not yet requested, the browsers' included.
    int attentionCount() const;

    // Refreshes now, and one second after each refresh has ended, until stop().
    void run();
    // The browsers of a refresh under way are still taken in; no refresh follows.
    void stop();
    bool isRunning() const { return m_running; }
    // True while the pause before the next refresh runs.
    bool isWaiting() const { return m_timer.isActive(); }
    // Milliseconds until the next refresh; -1 while none is due.
    int remainingWait() const { return m_timer.remainingTime(); }
    // True while the browsers of a refresh are being checked.
    bool isCheckingBrowsers() const { return m_checkingBrowsers; }
    // One refresh: the three states at once, the browsers when their thread answers. While running,
    // the next one is due a second after this one has ended.
    void refresh();

Q_SIGNALS:
    // Only for a real change.
    void changed();

private:
    void browsersChecked(std::map<Browser, PermissionState> states);
    void refreshEnded();

    SystemAccess& m_access;
    PermissionState m_accessibility;
    PermissionState m_screenRecording;
    PermissionState m_microphone;
    std::map<Browser, PermissionState> m_browsers;
    std::vector<Browser> m_installedBrowsers;
    std::map<Browser, std::string> m_browserNames;
    bool m_checkingBrowsers = false;
    bool m_running = false;
    QTimer m_timer;
    std::jthread m_browserCheck;
};

} // namespace quillmere
