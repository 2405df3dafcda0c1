#pragma once

#include "core/platform/AppClues.h"
#include "core/platform/AppIdentity.h"
#include "core/platform/DesktopEntries.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// Turns what a window or process tells into the application identity Quillmere stores.
// Well-known browsers, Teams clients and this application get the ids Quillmere knows them by;
// otherwise the desktop-file id (the window's GTK or KDE hint, else a desktop entry whose StartupWMClass,
// id or executable matches), else the Flatpak id, else the WM_CLASS class, else the binary.
// The name is the desktop entry's Name, else the class, else the binary. Pure; safe from any thread.
class AppIdentityResolver {
public:
    explicit AppIdentityResolver(DesktopEntries entries);

    // Nothing when every clue is empty.
    std::optional<AppIdentity> resolve(const AppClues& clues) const;
    // The names of the installed applications whose desktop entries resolve to this identity, as their
    // windows would ("Chromium" for "com.google.Chrome" where only Chromium is installed), each once, in
    // the entries' order; empty when none is installed.
    std::vector<std::string> installedNames(std::string_view bundleId) const;
    bool isInstalled(std::string_view bundleId) const { return !installedNames(bundleId).empty(); }

private:
    DesktopEntries m_entries;
};

} // namespace quillmere
