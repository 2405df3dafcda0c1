#pragma once

#include "linux/x11/XcbConnection.h"
#include "tests/linux/ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace quillmere::test {

// An xterm with a set title and geometry ("COLSxROWS+X+Y"), waited for until its window is listed.
class XTerm {
public:
    // `options` go to xterm before the title and geometry.
    XTerm(XcbConnection& connection, const std::string& title, const std::string& geometry,
          const std::vector<std::string>& options = {});

    pid_t pid() const { return m_process->pid(); }
    xcb_window_t window() const { return m_window; }

private:
    std::unique_ptr<ChildProcess> m_process;
    xcb_window_t m_window = 0;
};

} // namespace quillmere::test
