#pragma once

#include "core/platform/DesktopEntry.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmere {

// The desktop entries of the installed applications, looked up the ways identity needs.
class DesktopEntries {
public:
    DesktopEntries() = default;
    // Entries in order of precedence: of two with the same id the first counts.
    explicit DesktopEntries(std::vector<DesktopEntry> entries);

    // Reads the "applications" folder of each XDG data folder ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
    static DesktopEntries load();
    static DesktopEntries loadFrom(const std::vector<std::filesystem::path>& dataFolders);
    // $XDG_DATA_HOME (default ~/.local/share), then $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
    static std::vector<std::filesystem::path> dataFolders();

    // Each lookup gives the first match in order of precedence, or nullptr.
    const DesktopEntry* byId(std::string_view id) const;
    // The id compared without regard to ASCII case (a WM_CLASS often names its desktop file so).
    const DesktopEntry* byIdIgnoringCase(std::string_view id) const;
    // StartupWMClass equal to the class without regard to ASCII case.
    const DesktopEntry* byWmClass(std::string_view wmClass) const;
    const DesktopEntry* byExecutable(std::string_view binary) const;

    // Every entry, in order of precedence.
    const std::vector<DesktopEntry>& all() const { return m_entries; }
    std::size_t size() const { return m_entries.size(); }

private:
    using Index = std::unordered_map<std::string, std::size_t>;
    const DesktopEntry* find(const Index& index, const std::string& key) const;

    std::vector<DesktopEntry> m_entries;
    Index m_byId;
    Index m_byLowerId;
    Index m_byLowerWmClass;
    Index m_byExecutable;
};

} // namespace quillmere
