#include "tests/app/desktop/QuillmereProcess.h"

#include "tests/support/ProcessEnvironment.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quillmere::test {

QuillmereProcess::QuillmereProcess(const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& environment)
{
    m_terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_terminal < 0 || ::grantpt(m_terminal) != 0 || ::unlockpt(m_terminal) != 0)
        throw std::system_error(errno, std::generic_category(), "posix_openpt");
    m_terminalSide = ::open(::ptsname(m_terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_terminalSide < 0)
        throw std::system_error(errno, std::generic_category(), "opening the terminal");
    ::fcntl(m_terminal, F_SETFL, ::fcntl(m_terminal, F_GETFL) | O_NONBLOCK);

    std::vector<std::string> argv(arguments);
    std::vector<std::string> env = mergedEnvironment(environment);
    auto argp = argumentPointers(argv);
    auto envp = argumentPointers(env);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, m_terminalSide, 2);
    const int error = ::posix_spawn(&m_pid, argp[0], &files, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "starting " + arguments.front());
    m_reader = std::jthread([this](std::stop_token stop) { readOutput(stop); });
}

QuillmereProcess::~QuillmereProcess()
{
    if (!hasExited()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_reader = {};
    ::close(m_terminalSide);
    ::close(m_terminal);
}

std::string QuillmereProcess::output() const
{
    std::lock_guard lock(m_mutex);
    return m_output;
}

std::size_t QuillmereProcess::timesLogged(std::string_view text) const
{
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (auto at = m_output.find(text); at != std::string::npos; at = m_output.find(text, at + text.size()))
        ++count;
    return count;
}

bool QuillmereProcess::waitForLine(std::string_view text, Seconds timeout) const
{
    return waitUntil([&] { return timesLogged(text) > 0; }, timeout);
}

void QuillmereProcess::sendSignal(int number) const
{
    ::kill(m_pid, number);
}

std::optional<int> QuillmereProcess::waitForExit(Seconds timeout)
{
    waitUntil([this] { return hasExited(); }, timeout);
    return m_status;
}

bool QuillmereProcess::hasExited()
{
    if (m_status)
        return true;
    // Ended but not reaped yet: its figures can still be read.
    siginfo_t ended{};
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != m_pid)
        return false;
    m_queuedAtEnd = queuedTime();
    int status = 0;
    if (::waitpid(m_pid, &status, 0) != m_pid)
        return false;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

std::chrono::nanoseconds QuillmereProcess::queuedTime()
{
    if (m_status)
        return m_queuedAtEnd;
    // The fields: time on a core, time waiting in the run queue, slices run.
    std::ifstream schedstat("/proc/" + std::to_string(m_pid) + "/schedstat");
    long long onCore = 0;
    long long queued = 0;
    schedstat >> onCore >> queued;
    return std::chrono::nanoseconds(queued);
}

void QuillmereProcess::readOutput(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        pollfd ready{m_terminal, POLLIN, 0};
        if (::poll(&ready, 1, 20) > 0)
            drain();
    }
    drain();
}

void QuillmereProcess::drain()
{
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(m_terminal, buffer, sizeof buffer)) > 0) {
        std::lock_guard lock(m_mutex);
        m_output.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace quillmere::test
