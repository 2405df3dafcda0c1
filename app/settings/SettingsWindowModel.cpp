#include "app/settings/SettingsWindowModel.h"

#include "app/shell/AppModel.h"
#include "core/settings/SettingsStore.h"

namespace quillmere {

SettingsWindowModel::SettingsWindowModel(AppModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_shown(selected())
{
    connect(&m_model, &AppModel::stateChanged, this, &SettingsWindowModel::changed);
}

SettingsPane SettingsWindowModel::selected() const
{
    const auto stored = m_model.preferences().text(SettingsPanes::defaultsKey);
    return stored ? SettingsPanes::fromRawValue(*stored).value_or(SettingsPane::general) : SettingsPane::general;
}

void SettingsWindowModel::select(SettingsPane pane)
{
    m_model.preferences().setText(SettingsPanes::defaultsKey, SettingsPanes::rawValue(pane));
    reload();
}

void SettingsWindowModel::reload()
{
    const SettingsPane now = selected();
    if (now == m_shown)
        return;
    m_shown = now;
    Q_EMIT changed();
}

std::string SettingsWindowModel::title() const { return std::string(SettingsPanes::title(selected())); }

SettingsWindowModel::Detail SettingsWindowModel::detail() const
{
    const SettingsStore* store = m_model.settingsStore();
    if (store && !store->loadedFromInvalidFile())
        return Detail::pane;
    const SettingsPane pane = selected();
    if (pane == SettingsPane::storage || pane == SettingsPane::permissions)
        return Detail::pane;
    return Detail::unavailable;
}

std::string SettingsWindowModel::unavailableText() const
{
    if (m_model.startupError())
        return *m_model.startupError();
    const SettingsStore* store = m_model.settingsStore();
    if (!store || !store->loadedFromInvalidFile())
        return std::string(cannotOpenText);
    return "The settings file could not be read:\n" + store->unreadableReason().value_or("") + "\n\n" +
           std::string(unreadableText);
}

bool SettingsWindowModel::offersStartFromDefaults() const
{
    return !m_model.startupError() && m_model.settingsUnreadable();
}

void SettingsWindowModel::startFromDefaults()
{
    m_model.startSettingsFromDefaults();
    Q_EMIT changed();
}

} // namespace quillmere
