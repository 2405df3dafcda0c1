#pragma once

#include "core/platform/SystemAccess.h"
#include "core/tracking/Browser.h"
#include "core/tracking/PermissionState.h"

#include <string>

namespace quillmere::Permissions {

// Each permission is the facility it guards being reachable; nothing is ever prompted, and there are no
// system settings to send the user to.

// Window titles and window observers: an X display.
PermissionState accessibility(SystemAccess& access);
// Screenshots: an X display.
PermissionState screenRecording(SystemAccess& access);
// There is nothing to ask for: whether screenshots can be taken now.
bool requestScreenRecording(SystemAccess& access);
// Voice notes and dictation: a sound source that is not a monitor.
PermissionState microphone(SystemAccess& access);
// There is nothing to ask for: whether there is a microphone now.
bool requestMicrophone(SystemAccess& access);
// Reading the browser's page URL: denied while accessibility is off or unreachable; granted when the
// browser shows its windows on the accessibility bus; else unknown, until the browser is (re)started.
PermissionState automation(SystemAccess& access, Browser browser);
// A browser that runs while accessibility is on but shows no window on the accessibility bus: it was started
// before accessibility was switched on and gives its pages only once it is started again.
bool needsRestart(SystemAccess& access, Browser browser);
// Safari has no Linux form and is never installed.
bool isInstalled(SystemAccess& access, Browser browser);
// The browser as installed here: the names of the installed applications it stands for, joined with
// "and" ("Chromium", "Google Chrome and Chromium"); its own name when none is installed.
std::string installedName(SystemAccess& access, Browser browser);

} // namespace quillmere::Permissions
