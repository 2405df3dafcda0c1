#include "tests/linux/XTerm.h"

#include "tests/linux/DesktopSupport.h"

#include <stdexcept>

namespace quillmere::test {

XTerm::XTerm(XcbConnection& connection, const std::string& title, const std::string& geometry)
    : m_process(std::make_unique<ChildProcess>(std::vector<std::string>{"xterm", "-T", title, "-geometry", geometry}))
{
    if (!eventually([&] { return (m_window = windowOfProcess(connection, m_process->pid())) != 0; }))
        throw std::runtime_error("xterm showed no window");
}

} // namespace quillmere::test
