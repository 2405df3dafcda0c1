#include "linux/pulse/PulseAudioInputProcesses.h"

#include "core/tracking/MicUsageMonitor.h"
#include "tests/linux/pulse/FakeCall.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

using namespace quillmere;
using quillmere::test::FakeCall;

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
    ASSERT_TRUE(test::waitUntil([&] { return teamsRecords(); }));

    TestClock clock(instantFromEpochSeconds(0));
    test::ManualMainLoop loop(clock);
    MicUsageMonitor monitor(teamsBundleIds(), processes, loop);
    std::vector<bool> samples;
    monitor.start([&](bool micOn) { samples.push_back(micOn); });
    loop.advance(1);
    EXPECT_EQ(samples, std::vector<bool>{true});

    call.stop();
    EXPECT_TRUE(test::waitUntil([&] { return !lists({teams, true}) && !lists({teams, false}); }));
    loop.advance(1);
    EXPECT_EQ(samples, (std::vector<bool>{true, false}));
}

TEST_F(PulseAudioInputProcessesTest, aPausedStreamDoesNotRecordUntilItResumes)
{
    FakeCall call(sandbox(), "teams", {"--corked"});
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(test::waitUntil([&] { return lists({teams, false}); }));
    EXPECT_FALSE(teamsRecords());

    call.toggleCork();
    EXPECT_TRUE(test::waitUntil([&] { return teamsRecords(); }));
    call.toggleCork();
    EXPECT_TRUE(test::waitUntil([&] { return !teamsRecords(); }));
    EXPECT_TRUE(lists({teams, false}));
}

TEST_F(PulseAudioInputProcessesTest, theSameProgramUnderAnotherNameIsNotTeams)
{
    FakeCall call(sandbox(), "recorder");
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(test::waitUntil([&] { return lists({"test.recorder", true}); }));
    EXPECT_FALSE(teamsRecords());
}

TEST_F(PulseAudioInputProcessesTest, recordingTheMonitorOfAnOutputIsNotMicrophoneUse)
{
    FakeCall call(sandbox(), "teams", {"--source", "@DEFAULT_MONITOR@"});
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(test::waitUntil([&] { return lists({teams, false}); }));
    EXPECT_FALSE(teamsRecords());
}

TEST_F(PulseAudioInputProcessesTest, resolvesAStreamByItsProgramNameAndProcessId)
{
    FakeCall call(sandbox(), "teams");
    ASSERT_TRUE(call.waitUntilReady());
    ASSERT_TRUE(test::waitUntil([&] { return teamsRecords(); }));
    std::lock_guard lock(ownersLock);
    const AudioStreamOwner expected{call.pid(), "teams", ""};
    EXPECT_NE(std::find(owners.begin(), owners.end(), expected), owners.end());
}

} // namespace
