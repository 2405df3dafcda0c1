#include "tests/linux/XTerm.h"

#include "tests/linux/DesktopSupport.h"

#include <stdexcept>

namespace quillmere::test {

namespace {

std::vector<std::string> command(const std::string& title, const std::string& geometry,
                                 const std::vector<std::string>& options)
{
    std::vector<std::string> argv{"xterm"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-T", title, "-geometry", geometry});
    return argv;
}

} // namespace

XTerm::XTerm(XcbConnection& connection, const std::string& title, const std::string& geometry,
             const std::vector<std::string>& options)
    : m_process(std::make_unique<ChildProcess>(command(title, geometry, options)))
{
    if (!eventually([&] { return (m_window = windowOfProcess(connection, m_process->pid())) != 0; }))
        throw std::runtime_error("xterm showed no window");
}

} // namespace quillmere::test
