#pragma once

#include "core/tracking/Browser.h"
#include "core/tracking/PermissionState.h"
#include "core/tracking/Permissions.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

class SerialQueue;
class SystemAccess;

// The live state of what Quillmere needs from the session: an X display for window titles and
// screenshots, a microphone, and per installed browser whether its page can be read through
// accessibility. Every question to the session (the display, the sound server, the accessibility bus)
// is asked on the `checks` queue, which outlives the monitor, so the main thread never waits for an
// answer: a refresh returns at once, the states change when the answers come, and a monitor that goes
// leaves its check under way to end on the queue, its answer dropped. The first refresh starts at
// creation; while running, the next one starts one second after the previous one has ended, so a slow
// check never overlaps the next. Main thread; until their first answer every state reads unknown.
class PermissionMonitor final : public QObject {
    Q_OBJECT

public:
    static constexpr int intervalMilliseconds = 1000;

    // The access and the queue outlive the monitor and every check it posts.
    PermissionMonitor(SystemAccess& access, SerialQueue& checks, QObject* parent = nullptr);

    PermissionState accessibility() const { return m_states.accessibility; }
    PermissionState screenRecording() const { return m_states.screenRecording; }
    PermissionState microphone() const { return m_states.microphone; }
    // A browser not checked yet reads unknown.
    PermissionState browser(Browser browser) const;
    // What the session offers of the browser's pages; nothing until it has been checked.
    std::optional<Permissions::BrowserPages> browserPages(Browser browser) const;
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
        std::map<Browser, Permissions::BrowserPages> browsers;
        friend bool operator==(const States&, const States&) = default;
    };

    // Any thread: asks the session.
    static States check(SystemAccess& access, const std::vector<Browser>& browsers);
    void checked(States states);

    SystemAccess& m_access;
    SerialQueue& m_checks;
    States m_states;
    std::vector<Browser> m_installedBrowsers;
    std::map<Browser, std::string> m_browserNames;
    bool m_checking = false;
    bool m_answered = false;
    bool m_running = false;
    QTimer m_timer;
};

} // namespace quillmere
