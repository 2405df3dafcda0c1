#pragma once

#include "core/tracking/Browser.h"
#include "core/tracking/PermissionState.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace quillmere {

class SystemAccess;

// The live state of what Quillmere needs from the session: an X display for window titles and
// screenshots, a microphone, and per installed browser whether its page can be read through
// accessibility. Every question to the session (the display, the sound server, the accessibility bus)
// is asked on a thread of its own, so the main thread never waits for an answer: a refresh returns at
// once, and the states change when the answers come. The first refresh starts at creation; while
// running, the next one starts one second after the previous one has ended, so a slow check never
// overlaps the next. Main thread; until their first answer every state reads unknown.
class PermissionMonitor final : public QObject {
    Q_OBJECT

public:
    static constexpr int intervalMilliseconds = 1000;

    explicit PermissionMonitor(SystemAccess& access, QObject* parent = nullptr);
    // Waits for a check under way to end: each question waits at most briefly.
    ~PermissionMonitor() override;

    PermissionState accessibility() const { return m_states.accessibility; }
    PermissionState screenRecording() const { return m_states.screenRecording; }
    PermissionState microphone() const { return m_states.microphone; }
    // A browser not checked yet reads unknown.
    PermissionState browser(Browser browser) const;
    // True while the browser runs without showing itself to accessibility: it must be started again once.
    bool browserNeedsRestart(Browser browser) const { return m_states.restartNeeded.contains(browser); }
    // Fixed at creation, in the order of Browsers::all.
    const std::vector<Browser>& installedBrowsers() const { return m_installedBrowsers; }
    // The browser under the names it is installed with ("Chromium"), fixed at creation.
    std::string browserName(Browser browser) const;
    // The states that are denied or not yet requested, the browsers' included.
    int attentionCount() const;

    // Refreshes now, and one second after each refresh has ended, until stop().
    void run();
    // The answers of a refresh under way are still taken in; no refresh follows.
    void stop();
    bool isRunning() const { return m_running; }
    // True while the pause before the next refresh runs.
    bool isWaiting() const { return m_timer.isActive(); }
    // Milliseconds until the next refresh; -1 while none is due.
    int remainingWait() const { return m_timer.remainingTime(); }
    // False until the first answer has come.
    bool hasAnswered() const { return m_answered; }
    // True while the session is being asked.
    bool isChecking() const { return m_checking; }
    // Starts one check, unless one is under way (which then ends this round); returns at once. While
    // running, the next one is due a second after this one has ended.
    void refresh();

Q_SIGNALS:
    // Only for a real change.
    void changed();

private:
    struct States {
        PermissionState accessibility = PermissionState::unknown;
        PermissionState screenRecording = PermissionState::unknown;
        PermissionState microphone = PermissionState::unknown;
        std::map<Browser, PermissionState> browsers;
        std::set<Browser> restartNeeded;
        friend bool operator==(const States&, const States&) = default;
    };

    void checked(States states);

    SystemAccess& m_access;
    States m_states;
    std::vector<Browser> m_installedBrowsers;
    std::map<Browser, std::string> m_browserNames;
    bool m_checking = false;
    bool m_answered = false;
    bool m_running = false;
    QTimer m_timer;
    std::jthread m_check;
};

} // namespace quillmere
