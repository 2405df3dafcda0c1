#pragma once

#include "app/settings/AppChoice.h"
#include "app/settings/AutostartEntry.h"
#include "core/notes/HostManifest.h"

#include <functional>
#include <memory>
#include <vector>

namespace quillmere {

class AppClock;
class AppModel;
class ConnectionState;
class SerialQueue;
class SpeechModelSource;
class SystemAccess;

// What the settings and welcome windows are built from: the application's model and its one
// connection record, the session's facilities the panes read, and the queue their permission checks
// run on. Outlives every window.
struct SettingsContext {
    AppModel& model;
    ConnectionState& connection;
    SystemAccess& access;
    SerialQueue& permissionChecks;
    const AppClock& clock;
    std::shared_ptr<SpeechModelSource> speechModels;
    AutostartEntry autostart;
    std::function<HostManifest()> hostManifest;
    std::function<std::vector<AppChoice>()> runningApps;
    std::function<std::vector<AppChoice>()> installedApps;
};

} // namespace quillmere
