#pragma once

#include "linux/x11/XcbConnection.h"
#include "tests/app/desktop/QuillmereProcess.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillmere::test {

// Right-clicks the program's tray icon and walks its menu with the keys (xdotool key names), on the
// display named (":1"), or the session's when none is.
void chooseInTray(const QuillmereProcess& program, const std::string& keys, const std::string& display = {});

// Whether the tray host on the connection's display shows a window of the process, mapped: its icon,
// which the program makes right before its event loop runs.
bool showsTrayIcon(XcbConnection& connection, pid_t pid);

// One way a person asks the running program to quit.
struct QuitWay {
    const char* name;
    std::function<void(QuillmereProcess& program)> ask;
    friend void PrintTo(const QuitWay& way, std::ostream* out) { *out << way.name; }
};

// The tray menu's Quit, and SIGTERM.
std::vector<QuitWay> quitWays();

// How a quit ended: the exit status (none while the program still ran at the end of the wait) and
// the seconds from the request to the end, less those its main thread waited for a core (see
// QuillmereProcess::queuedTime): the program's own time.
struct QuitEnd {
    std::optional<int> status;
    double seconds = 0;
};
// Asks the program to quit that way and waits for its end, `wait` at most; prints how long it took.
QuitEnd quitAndTime(QuillmereProcess& program, const QuitWay& way, Seconds wait);

} // namespace quillmere::test
