#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// One installed application's desktop entry (a ".desktop" file), as far as identity needs it.
struct DesktopEntry {
    std::string id{};             // the desktop-file id: "org.gnome.Nautilus" for org.gnome.Nautilus.desktop
    std::string name{};           // the untranslated Name
    std::string startupWmClass{}; // StartupWMClass, matched against a window's WM_CLASS class
    std::string executable{};     // file name of the program that Exec starts ("env" and its settings skipped)
    bool hidden = false;        // Hidden=true: the entry is deleted and hides entries of the same id below it

    // Nothing when the text has no [Desktop Entry] group or describes no application.
    static std::optional<DesktopEntry> parse(std::string id, std::string_view text);
    // The file name of the program that an Exec value starts.
    static std::string executableOf(std::string_view exec);

    friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

} // namespace quillmere
