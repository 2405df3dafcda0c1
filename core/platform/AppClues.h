#pragma once

#include <string>

namespace quillmere {

// What a window or a process tells about the application behind it. Any field may be empty.
struct AppClues {
    std::string gtkApplicationId{}; // the window's _GTK_APPLICATION_ID
    std::string kdeDesktopFile{};   // the window's _KDE_NET_WM_DESKTOP_FILE, with or without ".desktop"
    std::string wmClassInstance{};  // WM_CLASS, first part
    std::string wmClassName{};      // WM_CLASS, second part: the class
    std::string flatpakId{};        // the Flatpak application id of the process
    std::string binary{};           // the file name of the process's executable
};

} // namespace quillmere
