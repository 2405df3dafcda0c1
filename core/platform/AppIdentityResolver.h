#pragma once

#include "core/platform/AppClues.h"
#include "core/platform/AppIdentity.h"
#include "core/platform/DesktopEntries.h"

#include <optional>
#include <string_view>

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
    // True when the desktop entry of an installed application resolves to this identity, as the
    // application's windows would.
    bool isInstalled(std::string_view bundleId) const;

private:
    DesktopEntries m_entries;
};

} // namespace quillmere
