#pragma once

// What the app model's source files share; included by them only.

#include "app/shell/AppModel.h"
#include "core/platform/AppIdentity.h"
#include "core/settings/SettingsStore.h"
#include "core/tracking/ForegroundState.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace quillmere {

inline const std::string ownBundleId{AppIdentity::quillmereBundleId};

inline std::string sceneId(AppModel::MainWindow window)
{
    switch (window) {
    case AppModel::MainWindow::overview: return "overview";
    case AppModel::MainWindow::settings: return "settings";
    case AppModel::MainWindow::intro: return "intro";
    }
    return "overview";
}

// The settings a job that calls the model reads, with the stored key once its wait is over (the store
// ends the wait after a while, and at the quit): without a model server while the settings file cannot
// be read, so that nothing its unknown private rules guard is sent.
inline std::shared_ptr<const Settings> settingsForModel(const SettingsStore& store, const std::atomic<bool>& unreadable)
{
    store.waitForKey();
    auto settings = store.snapshot();
    if (!unreadable.load())
        return settings;
    auto withoutServer = std::make_shared<Settings>(*settings);
    withoutServer->llmBaseURL.clear();
    return withoutServer;
}

// The same for a job that must not wait, such as an analysis pass, which holds its worker's loop:
// none while the stored key is awaited.
inline std::shared_ptr<const Settings> settingsForModelNow(const SettingsStore& store, const std::atomic<bool>& unreadable)
{
    if (store.keyAwaited())
        return nullptr;
    return settingsForModel(store, unreadable);
}

// The last foreground state of another application, written on the probe's thread and read by the
// captures on the scheduler's.
class AppModel::LatestForeground {
public:
    void set(const ForegroundState& state)
    {
        std::lock_guard lock(m_mutex);
        m_value = state;
    }
    std::optional<ForegroundState> get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<ForegroundState> m_value;
};

template <typename T>
void AppModel::assign(T& field, T value)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT stateChanged();
}

} // namespace quillmere
