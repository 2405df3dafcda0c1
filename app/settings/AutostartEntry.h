#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmere {

// "Launch at login": the XDG autostart entry that starts the application at login with "--login-item".
// Holds only where the entry lives and what it starts.
class AutostartEntry {
public:
    static constexpr std::string_view fileName = "de.orvanto.Quillmere.desktop";
    static constexpr std::string_view loginItemFlag = "--login-item";

    // `configFolder` is the user's configuration folder ($XDG_CONFIG_HOME, by default ~/.config).
    AutostartEntry(std::filesystem::path configFolder, std::filesystem::path executable);

    std::filesystem::path file() const;
    // Far above what an entry takes (a few hundred bytes).
    static constexpr std::size_t maxFileBytes = 64 * 1024;

    // True while our entry exists, is UTF-8 (the desktop reads no other) and is not switched off
    // ("Hidden=true" or a false "X-GNOME-Autostart-enabled"). The entry is read as a file of ours
    // (OwnFile): fails with OwnFile::Refused for a link, a FIFO, a device or a file above maxFileBytes,
    // and with std::system_error when it cannot be read.
    bool isEnabled() const;
    // Writes the entry (folder 0700, file 0600), replacing whatever had its name (OwnFile::replace);
    // fails with std::system_error, with OwnFile::Refused when the autostart folder is a link, or with
    // std::invalid_argument, with a text for the user, for an executable path that cannot stand in one
    // line or is not UTF-8.
    void enable() const;
    // Removes the entry; a missing one is no error. Fails with std::filesystem::filesystem_error.
    void disable() const;

    // The entry's text, the executable quoted as desktop entries ask.
    std::string text() const;

private:
    std::filesystem::path m_configFolder;
    std::filesystem::path m_executable;
};

} // namespace quillmere
