#include "app/settings/WelcomeModel.h"

#include "app/settings/ConnectionState.h"
#include "app/settings/PromptKind.h"
#include "app/settings/SettingsPane.h"
#include "app/shell/AppModel.h"
#include "core/llm/LLMConfig.h"
#include "core/settings/SettingsStore.h"

namespace quillmere {

namespace {

WelcomeModel::StatusLine permissionLine(std::string_view name, PermissionState state)
{
    if (state == PermissionState::unknown) // the session has not answered yet
        return {std::string(name) + ": Checking…", WelcomeModel::Color::gray};
    const bool granted = state == PermissionState::granted;
    return {std::string(name) + ": " + (granted ? "Granted" : "Missing"),
            granted ? WelcomeModel::Color::green : WelcomeModel::Color::orange};
}

} // namespace

WelcomeModel::WelcomeModel(AppModel& model, ConnectionState& connection, PermissionMonitor& permissions, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_connection(connection)
    , m_permissions(permissions)
{
    connect(&m_connection, &ConnectionState::changed, this, &WelcomeModel::changed);
    connect(&m_permissions, &PermissionMonitor::changed, this, &WelcomeModel::changed);
    connect(&m_model, &AppModel::stateChanged, this, &WelcomeModel::changed);
}

SettingsStore* WelcomeModel::store() const { return m_model.settingsStore(); }

WelcomeModel::StatusLine WelcomeModel::screenRecordingLine() const
{
    return permissionLine("Screen Recording", m_permissions.screenRecording());
}

WelcomeModel::StatusLine WelcomeModel::accessibilityLine() const
{
    return permissionLine("Accessibility", m_permissions.accessibility());
}

WelcomeModel::StatusLine WelcomeModel::modelLine() const
{
    const bool configured = store() && LLMConfig(store()->settings()).isConfigured();
    const std::string text = m_connection.statusText(configured);
    if (!configured)
        return {text, Color::orange};
    switch (m_connection.statusColor(true)) {
    case ConnectionState::Color::green: return {text, Color::green};
    case ConnectionState::Color::red: return {text, Color::red};
    case ConnectionState::Color::gray: break;
    }
    return {text, Color::gray};
}

WelcomeModel::StatusLine WelcomeModel::promptsLine() const
{
    if (store() && PromptKinds::anyEdited(store()->settings()))
        return {"Edited", Color::green};
    return {"Using the defaults", Color::gray};
}

std::string WelcomeModel::userContext() const { return store() ? store()->settings().userContext : std::string(); }

void WelcomeModel::setUserContext(const std::string& text)
{
    if (!store() || store()->settings().userContext == text)
        return;
    store()->update([&text](Settings& settings) { settings.userContext = text; });
    Q_EMIT changed();
}

void WelcomeModel::openPermissions() { m_model.openSettings(SettingsPanes::rawValue(SettingsPane::permissions)); }
void WelcomeModel::openModel() { m_model.openSettings(SettingsPanes::rawValue(SettingsPane::model)); }
void WelcomeModel::openPrompts() { m_model.openSettings(SettingsPanes::rawValue(SettingsPane::prompts)); }
void WelcomeModel::getStarted() { m_model.completeSetup(); }

} // namespace quillmere
