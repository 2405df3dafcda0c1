#include "core/tracking/MicUsageMonitor.h"

#include "tests/support/FakeAudioInputProcesses.h"
#include "tests/support/ManualMainLoop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace quillmere;

namespace {

const std::string teams = "com.microsoft.teams2";
const std::string moduleHost = "com.microsoft.teams2.modulehost";

struct InputCase {
    std::string name;
    std::vector<AudioProcess> processes;
    std::set<std::string> bundleIds;
    bool expected;
};

void PrintTo(const InputCase& c, std::ostream* out)
{
    *out << c.name;
}

class MicUsageMonitorInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(MicUsageMonitorInput, tellsWhetherAListedProcessRunsInput)
{
    const InputCase& c = GetParam();
    test::FakeAudioInputProcesses processes;
    processes.set(c.processes);
    EXPECT_EQ(MicUsageMonitor::isInputRunning(processes, c.bundleIds), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Processes, MicUsageMonitorInput, ::testing::Values(
    InputCase{"noAudioProcessAtAll", {}, teamsBundleIds(), false},
    InputCase{"teamsPlayingButNotRecording", {{teams, false}}, teamsBundleIds(), false},
    InputCase{"teamsRecording", {{teams, true}}, teamsBundleIds(), true},
    InputCase{"theModuleHostRecordingWhateverTeamsDoes", {{teams, false}, {moduleHost, true}}, teamsBundleIds(), true},
    InputCase{"anotherApplicationRecording", {{"org.gnome.SoundRecorder", true}}, teamsBundleIds(), false},
    InputCase{"aProcessOfUnknownIdentityRecording", {{"", true}}, teamsBundleIds(), false},
    InputCase{"aNotRecordingTeamsStreamBeforeARecordingOne", {{teams, false}, {"x", true}, {teams, true}},
              teamsBundleIds(), true},
    InputCase{"anEmptySetOfApplications", {{teams, true}}, {}, false},
    InputCase{"aBundleIdThatOnlyStartsLikeTeams", {{"com.microsoft.teams", true}}, teamsBundleIds(), false}),
    [](const auto& info) { return info.param.name; });

TEST(TeamsBundleIds, areTheApplicationAndItsModuleHost)
{
    EXPECT_EQ(teamsBundleIds(), (std::set<std::string>{teams, moduleHost}));
}

class MicUsageMonitorSampling : public ::testing::Test {
protected:
    TestClock clock{instantFromEpochSeconds(1'700'000'000)};
    test::ManualMainLoop loop{clock};
    test::FakeAudioInputProcesses processes;
    MicUsageMonitor monitor{teamsBundleIds(), processes, loop};
    std::vector<bool> samples;

    std::function<void(bool)> recordInto(std::vector<bool>& into)
    {
        return [&into](bool micOn) { into.push_back(micOn); };
    }
};

TEST_F(MicUsageMonitorSampling, samplesOnceASecondStartingOneSecondAfterStart)
{
    monitor.start(recordInto(samples));
    loop.advance(0.9);
    EXPECT_TRUE(samples.empty());
    loop.advance(0.1);
    processes.set({{teams, true}});
    loop.advance(2);
    processes.set({{teams, false}});
    loop.advance(1);
    EXPECT_EQ(samples, (std::vector<bool>{false, true, true, false}));
}

TEST_F(MicUsageMonitorSampling, startingTwiceKeepsOneTimerAndTheFirstCallback)
{
    std::vector<bool> second;
    monitor.start(recordInto(samples));
    monitor.start(recordInto(second));
    loop.advance(3);
    EXPECT_EQ(loop.activeTimerCount(), 1u);
    EXPECT_EQ(samples.size(), 3u);
    EXPECT_TRUE(second.empty());
}

TEST_F(MicUsageMonitorSampling, aStartAfterStopResumesWithTheNewCallback)
{
    std::vector<bool> second;
    monitor.start(recordInto(samples));
    loop.advance(2);
    monitor.stop();
    loop.advance(5);
    EXPECT_EQ(loop.activeTimerCount(), 0u);
    monitor.start(recordInto(second));
    loop.advance(2);
    EXPECT_EQ(samples.size(), 2u);
    EXPECT_EQ(second.size(), 2u);
}

TEST_F(MicUsageMonitorSampling, stopsSamplingWhenDestroyed)
{
    {
        MicUsageMonitor shortLived(teamsBundleIds(), processes, loop);
        shortLived.start(recordInto(samples));
        loop.advance(1);
    }
    loop.advance(5);
    EXPECT_EQ(samples.size(), 1u);
    EXPECT_EQ(loop.activeTimerCount(), 0u);
}

} // namespace
