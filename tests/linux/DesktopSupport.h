#pragma once

#include "linux/x11/XcbConnection.h"
#include "tests/support/Polling.h"

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillmere::test {

// Polls the condition every 20 ms until it holds; false after `timeout`.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = patience);
// Runs a shell command built from the test's own words and returns its standard output; the command
// is stopped after `patience`.
std::string commandOutput(const std::string& command);

// The windows in _NET_CLIENT_LIST that belong to the process.
std::vector<xcb_window_t> windowsOfProcess(XcbConnection& connection, pid_t pid);
// The first of them; 0 when there is none (yet).
xcb_window_t windowOfProcess(XcbConnection& connection, pid_t pid);
xcb_window_t activeWindow(XcbConnection& connection);
// Asks the window manager to activate the window (xdotool, without --sync, which hangs on windows that
// refuse focus) and waits until it reports the window active. The request is sent again every second:
// a window that maps or activates itself late (a program's first window) can take the front back.
bool activate(XcbConnection& connection, xcb_window_t window);
// Sets the window's name as `xdotool set_window --name` does: _NET_WM_NAME and WM_NAME of type STRING.
void renameWindow(xcb_window_t window, const std::string& name);

} // namespace quillmere::test
