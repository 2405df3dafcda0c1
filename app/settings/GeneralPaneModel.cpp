#include "app/settings/GeneralPaneModel.h"

#include "core/base/DayRange.h"
#include "core/settings/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

namespace quillmere {

namespace {

// Whether the entry is on, and, when it cannot be read, why (it then counts as off).
std::pair<bool, std::optional<std::string>> readEntry(const AutostartEntry& autostart)
{
    try {
        return {autostart.isEnabled(), std::nullopt};
    } catch (const std::exception& error) {
        return {false, "Quillmere cannot read its autostart entry: " + std::string(error.what())
                           + ". Turning Launch at login on replaces it."};
    }
}

} // namespace

GeneralPaneModel::GeneralPaneModel(SettingsStore& store, AutostartEntry autostart, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_autostart(std::move(autostart))
{
    std::tie(m_launchAtLogin, m_launchError) = readEntry(m_autostart);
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
        m_launchAtLogin = readEntry(m_autostart).first;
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

std::pair<int, int> GeneralPaneModel::shownDayStart(Instant now, const TimeZone& zone) const
{
    const int clamped = dayStartHour() * 60 + dayStartMinute();
    try {
        const DayRange::Date today = DayRange::containing(now, 0, zone).day();
        const Instant start = DayRange(today, clamped, zone).start();
        const auto local = static_cast<std::int64_t>(std::floor(epochSeconds(start) + zone.offsetSeconds(start)));
        const std::int64_t second = ((local % 86400) + 86400) % 86400;
        return {static_cast<int>(second / 3600), static_cast<int>(second % 3600 / 60)};
    } catch (const std::out_of_range&) {
        return {clamped / 60, clamped % 60};
    }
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
