#include "tests/app/desktop/PrivateDisplay.h"

#include "tests/linux/DesktopSupport.h"
#include "tests/support/ProcessEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <thread>

namespace quillmere::test {

namespace {

// The number the server writes to the descriptor once it accepts connections; empty when it does not
// within the patience.
std::string displayNumber(int descriptor)
{
    std::string number;
    const auto end = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{descriptor, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char c = 0;
        if (::read(descriptor, &c, 1) != 1)
            break;
        if (c == '\n')
            return number;
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        number += c;
    }
    return {};
}

} // namespace

PrivateDisplay::PrivateDisplay()
{
    start();
}

PrivateDisplay::~PrivateDisplay()
{
    m_tray.reset();
    m_windowManager.reset();
    endServer();
}

void PrivateDisplay::start()
{
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    std::vector<std::string> argv{"Xvfb",     "-displayfd",   "3",
                                  "-screen",  "0",            "1280x800x24",
                                  "-nolisten", "tcp",         "+extension",
                                  "MIT-SCREEN-SAVER", "+extension", "MIT-SHM",
                                  "+extension", "RANDR"};
    std::vector<std::string> env = mergedEnvironment({});
    auto argp = argumentPointers(argv);
    auto envp = argumentPointers(env);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, pipe[1], 3);
    const int error = ::posix_spawnp(&m_server, argp[0], &files, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    ::close(pipe[1]);
    if (error != 0)
        m_server = -1;
    const std::string number = error == 0 ? displayNumber(pipe[0]) : std::string();
    ::close(pipe[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    m_name = ":" + number;

    // On a loaded machine openbox once had not taken the display half a minute after its start, without a
    // word: as trayer below, it is started again, up to three times, before the test gives up.
    bool managed = false;
    for (int attempt = 0; attempt < 3 && !managed; ++attempt) {
        m_windowManager = startClient({"openbox", "--sm-disable"});
        managed = eventually(
            [&] {
                return commandOutput("env DISPLAY=" + m_name + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                           .find("window id")
                    != std::string::npos;
            },
            std::chrono::seconds(10));
    }
    ASSERT_TRUE(managed) << "openbox did not start on " << m_name;

    // As in the session: trayer now and then ends at once when it starts right after the window manager.
    for (int attempt = 0; attempt < 3 && !m_ready; ++attempt) {
        m_tray = startClient({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                              "--SetDockType", "true"});
        m_ready = eventually(
            [&] { return !commandOutput("env DISPLAY=" + m_name + " xdotool search --classname panel 2>/dev/null").empty(); },
            std::chrono::seconds(10));
    }
    ASSERT_TRUE(m_ready) << "trayer did not start on " << m_name;
}

std::unique_ptr<ChildProcess> PrivateDisplay::startClient(const std::vector<std::string>& argv) const
{
    return std::make_unique<ChildProcess>(argv, std::vector<std::string>{"DISPLAY=" + m_name});
}

void PrivateDisplay::endServer()
{
    if (m_server <= 0)
        return;
    ::kill(m_server, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::waitpid(m_server, nullptr, WNOHANG) != m_server) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(m_server, SIGKILL);
            ::waitpid(m_server, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_server = -1;
}

} // namespace quillmere::test
