#include "app/settings/SettingPicker.h"

#include "app/settings/PaneChoices.h"
#include "core/settings/SettingsStore.h"

namespace quillmere {

const SettingPicker SettingPicker::idleThreshold{"Mark as idle after", &Settings::idleThresholdSeconds,
                                                 &PaneChoices::idleChoices, Unit::minutes};
const SettingPicker SettingPicker::switchDelay{"Record a window after", &Settings::switchDelaySeconds,
                                               &PaneChoices::switchDelayChoices, Unit::seconds};
const SettingPicker SettingPicker::captureInterval{"Capture every", &Settings::captureIntervalSeconds,
                                                   &PaneChoices::captureIntervalChoices, Unit::minutes};
const SettingPicker SettingPicker::imageEdge{"Longest image edge", &Settings::maxImageEdge,
                                             &PaneChoices::imageEdgeChoices, Unit::pixels};

std::vector<std::int64_t> SettingPicker::choices(const Settings& settings) const
{
    return PaneChoices::choicesIncluding(*fixed, current(settings));
}

std::string SettingPicker::entryText(std::int64_t value) const
{
    switch (unit) {
    case Unit::minutes: return PaneChoices::minutesText(value);
    case Unit::seconds: return PaneChoices::secondsText(value);
    case Unit::pixels: return PaneChoices::pixelsText(value);
    }
    return {};
}

void SettingPicker::choose(SettingsStore& store, std::int64_t value) const
{
    Settings changed = store.settings();
    changed.*field = value;
    store.setSettings(std::move(changed));
}

} // namespace quillmere
