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
// What the session offers of a browser's pages now.
enum class BrowserPages {
    // Every running instance shows its windows on the accessibility bus: it was started while accessibility was on.
    readable,
    // Accessibility is on, but an instance runs that was started before: it gives no pages until it starts again.
    restartNeeded,
    // Accessibility is on and the browser does not run: started from now on, it gives its pages.
    notRunning,
    // Accessibility is off, or there is no accessibility bus: no page of the browser can be read.
    unreadable,
};

BrowserPages browserPages(SystemAccess& access, Browser browser);
// Reading the browser's page URL as a permission: readable is granted, notRunning unknown, the rest denied.
PermissionState automation(BrowserPages pages);
// Safari has no Linux form and is never installed.
bool isInstalled(SystemAccess& access, Browser browser);
// The browser as installed here: the names of the installed applications it stands for, joined with
// "and" ("Chromium", "Google Chrome and Chromium"); its own name when none is installed.
std::string installedName(SystemAccess& access, Browser browser);

} // namespace quillmere::Permissions
