#include "app/settings/GeneralPaneModel.h"

#include "core/settings/SettingsStore.h"

#include <algorithm>

namespace quillmere {

GeneralPaneModel::GeneralPaneModel(SettingsStore& store, AutostartEntry autostart, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_autostart(std::move(autostart))
    , m_launchAtLogin(m_autostart.isEnabled())
{
}

void GeneralPaneModel::setLaunchAtLogin(bool on)
{
    try {
        if (on)
            m_autostart.enable();
        else
            m_autostart.disable();
        m_launchAtLogin = on;
        m_launchError.reset();
    } catch (const std::exception& error) {
        m_launchError = error.what();
        m_launchAtLogin = m_autostart.isEnabled();
    }
    Q_EMIT changed();
}

int GeneralPaneModel::dayStartHour() const
{
    return static_cast<int>(std::clamp<std::int64_t>(m_store.settings().dayStartMinutes, 0, 1439) / 60);
}

int GeneralPaneModel::dayStartMinute() const
{
    return static_cast<int>(std::clamp<std::int64_t>(m_store.settings().dayStartMinutes, 0, 1439) % 60);
}

void GeneralPaneModel::setDayStart(int hour, int minute)
{
    const std::int64_t minutes = std::int64_t{hour} * 60 + minute;
    if (m_store.settings().dayStartMinutes == minutes)
        return;
    m_store.update([minutes](Settings& settings) { settings.dayStartMinutes = minutes; });
    Q_EMIT changed();
}

} // namespace quillmere
