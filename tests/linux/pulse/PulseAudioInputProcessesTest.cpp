#include "linux/pulse/PulseAudioInputProcesses.h"

#include "core/tracking/MicUsageMonitor.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace quillmere;

namespace {

const std::string teams = "com.microsoft.teams2";

bool isChildOfThisTest(std::optional<pid_t> pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid.value_or(0)) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The parent's pid is the second field after the parenthesised command name.
    const auto afterName = line.rfind(") ");
    if (afterName == std::string::npos)
        return false;
    std::istringstream fields(line.substr(afterName + 2));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent == getpid();
}

// Stands in for the application identity resolver: a program named "teams" is Teams. Streams of
// programs this test did not start (other tests, a real desktop) are kept apart.
std::string bundleIdOf(const AudioStreamOwner& owner)
{
    if (!isChildOfThisTest(owner.pid))
        return "elsewhere." + owner.binary;
    return owner.binary == "teams" ? teams : "test." + owner.binary;
}

bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The recording program of tests/tools, run under a file name of the test's choice (the sound
// server names a stream's program by its executable's file name, so it is copied, not linked).
class FakeCall {
public:
    FakeCall(const std::filesystem::path& folder, const std::string& name, std::vector<std::string> arguments = {})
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

    ~FakeCall()
    {
        stop();
        close(m_output);
    }

    pid_t pid() const { return m_pid; }

    // Waits for the program to say its stream is open.
    bool waitUntilReady()
    {
        std::string said;
        pollfd readable{m_output, POLLIN, 0};
        while (said.find("ready\n") == std::string::npos && poll(&readable, 1, 10'000) == 1) {
            char buffer[64];
            const ssize_t count = read(m_output, buffer, sizeof buffer);
            if (count <= 0)
                return false;
            said.append(buffer, static_cast<std::size_t>(count));
        }
        return said.find("ready\n") != std::string::npos;
    }

    void toggleCork() { kill(m_pid, SIGUSR1); }

    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    int m_output = -1;
};

class PulseAudioInputProcessesTest : public test::Sandbox {
protected:
    std::mutex ownersLock;
    std::vector<AudioStreamOwner> owners;
    PulseAudioInputProcesses processes{[this](const AudioStreamOwner& owner) {
        std::lock_guard lock(ownersLock);
        owners.push_back(owner);
        return bundleIdOf(owner);
    }};

    bool teamsRecords() { return MicUsageMonitor::isInputRunning(processes, teamsBundleIds()); }

    bool lists(const AudioProcess& process)
    {
        const auto all = processes.processes();
        return std::find(all.begin(), all.end(), process) != all.end();
    }
};

TEST_F(PulseAudioInputProcessesTest, seesTeamsRecordFromTheMicrophoneUntilItStops)
{
    FakeCall call(sandbox(), "teams");
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(eventually([&] { return teamsRecords(); }));

    TestClock clock(instantFromEpochSeconds(0));
    test::ManualMainLoop loop(clock);
    MicUsageMonitor monitor(teamsBundleIds(), processes, loop);
    std::vector<bool> samples;
    monitor.start([&](bool micOn) { samples.push_back(micOn); });
    loop.advance(1);
    EXPECT_EQ(samples, std::vector<bool>{true});

    call.stop();
    EXPECT_TRUE(eventually([&] { return !lists({teams, true}) && !lists({teams, false}); }));
    loop.advance(1);
    EXPECT_EQ(samples, (std::vector<bool>{true, false}));
}

TEST_F(PulseAudioInputProcessesTest, aPausedStreamDoesNotRecordUntilItResumes)
{
    FakeCall call(sandbox(), "teams", {"--corked"});
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(eventually([&] { return lists({teams, false}); }));
    EXPECT_FALSE(teamsRecords());

    call.toggleCork();
    EXPECT_TRUE(eventually([&] { return teamsRecords(); }));
    call.toggleCork();
    EXPECT_TRUE(eventually([&] { return !teamsRecords(); }));
    EXPECT_TRUE(lists({teams, false}));
}

TEST_F(PulseAudioInputProcessesTest, theSameProgramUnderAnotherNameIsNotTeams)
{
    FakeCall call(sandbox(), "recorder");
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(eventually([&] { return lists({"test.recorder", true}); }));
    EXPECT_FALSE(teamsRecords());
}

TEST_F(PulseAudioInputProcessesTest, recordingTheMonitorOfAnOutputIsNotMicrophoneUse)
{
    FakeCall call(sandbox(), "teams", {"--source", "@DEFAULT_MONITOR@"});
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(eventually([&] { return lists({teams, false}); }));
    EXPECT_FALSE(teamsRecords());
}

TEST_F(PulseAudioInputProcessesTest, resolvesAStreamByItsProgramNameAndProcessId)
{
    FakeCall call(sandbox(), "teams");
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(eventually([&] { return teamsRecords(); }));
    std::lock_guard lock(ownersLock);
    const AudioStreamOwner expected{call.pid(), "teams", ""};
    EXPECT_NE(std::find(owners.begin(), owners.end(), expected), owners.end());
}

} // namespace
