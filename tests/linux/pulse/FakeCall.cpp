#include "tests/linux/pulse/FakeCall.h"

#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillmere::test {

FakeCall::FakeCall(const std::filesystem::path& folder, const std::string& name, std::vector<std::string> arguments)
{
    const auto tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tools" / "fake-call";
    const auto program = folder / name;
    std::filesystem::copy_file(tool, program, std::filesystem::copy_options::overwrite_existing);

    int output[2];
    EXPECT_EQ(pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    m_output = output[0];
}

FakeCall::~FakeCall()
{
    stop();
    close(m_output);
}

bool FakeCall::waitUntilReady()
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::string said;
    pollfd readable{m_output, POLLIN, 0};
    const auto remainingMs = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    };
    while (said.find("ready\n") == std::string::npos && poll(&readable, 1, remainingMs()) == 1) {
        char buffer[64];
        const ssize_t count = read(m_output, buffer, sizeof buffer);
        if (count <= 0)
            return false;
        said.append(buffer, static_cast<std::size_t>(count));
    }
    return said.find("ready\n") != std::string::npos;
}

void FakeCall::toggleCork()
{
    kill(m_pid, SIGUSR1);
}

void FakeCall::stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = 0;
}

} // namespace quillmere::test
