#pragma once

#include "app/settings/AutostartEntry.h"
#include "core/base/Time.h"
#include "core/base/TimeZone.h"

#include <QObject>

#include <optional>
#include <string>
#include <utility>

namespace quillmere {

class SettingsStore;

// The General pane: launch at login (the autostart entry), the minute the day starts, and the search
// shortcut (through HotkeyRow). Created each time the pane is shown, which reads the entry afresh.
class GeneralPaneModel final : public QObject {
    Q_OBJECT

public:
    GeneralPaneModel(SettingsStore& store, AutostartEntry autostart, QObject* parent = nullptr);

    bool launchAtLogin() const { return m_launchAtLogin; }
    const std::optional<std::string>& launchError() const { return m_launchError; }
    // The user's change: writes or removes the entry. A failure shows its text and puts the toggle
    // back to what the entry now is.
    void setLaunchAtLogin(bool on);

    // The stored day start clamped to 0…1439, as hour and minute; the stored value is not rewritten.
    int dayStartHour() const;
    int dayStartMinute() const;
    // The hour and minute the picker shows for the stored day start (clamped) on the date of `now` in
    // `zone`: a start inside an hour the clock skips shows the time the clock jumps to.
    std::pair<int, int> shownDayStart(Instant now, const TimeZone& zone) const;
    // Stores hour × 60 + minute.
    void setDayStart(int hour, int minute);

Q_SIGNALS:
    void changed();

private:
    SettingsStore& m_store;
    AutostartEntry m_autostart;
    bool m_launchAtLogin;
    std::optional<std::string> m_launchError;
};

} // namespace quillmere
