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
// accessibility. Sampled at creation (browsers only by the first refresh), then once a second while
// running. Main thread; the browser checks run on a thread of their own.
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

    // Refreshes now and then once a second until stop().
    void run();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // True while the browsers of a refresh are being checked.
    bool isCheckingBrowsers() const { return m_checkingBrowsers; }
    // One refresh: the three states at once, the browsers when their thread answers.
    void refresh();

Q_SIGNALS:
    // Only for a real change.
    void changed();

private:
    void browsersChecked(std::map<Browser, PermissionState> states);

    SystemAccess& m_access;
    PermissionState m_accessibility;
    PermissionState m_screenRecording;
    PermissionState m_microphone;
    std::map<Browser, PermissionState> m_browsers;
    std::vector<Browser> m_installedBrowsers;
    std::map<Browser, std::string> m_browserNames;
    bool m_checkingBrowsers = false;
    QTimer m_timer;
    std::jthread m_browserCheck;
};

} // namespace quillmere
