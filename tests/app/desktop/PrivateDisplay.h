#pragma once

#include "tests/linux/ChildProcess.h"

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace quillmere::test {

// An X server of one test's own on a free display (Xvfb with -displayfd), with a window manager and a
// tray host as the desktop session has them, so that the test may end the server while the session's
// display, which other tests share, stays. Everything it starts is stopped by its pid.
class PrivateDisplay {
public:
    // Fails the calling test (gtest's fatal failure) when a part does not start; check ready().
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ready() const { return m_ready; }
    // ":<number>", for DISPLAY.
    const std::string& name() const { return m_name; }
    // Ends the X server and waits for its end: every client's connection breaks.
    void endServer();

private:
    void start();
    std::unique_ptr<ChildProcess> startClient(const std::vector<std::string>& argv) const;

    pid_t m_server = -1;
    std::string m_name;
    std::unique_ptr<ChildProcess> m_windowManager;
    std::unique_ptr<ChildProcess> m_tray;
    bool m_ready = false;
};

} // namespace quillmere::test
