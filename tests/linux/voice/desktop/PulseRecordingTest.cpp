#include "core/base/TimeZone.h"
#include "core/voice/AudioFileReader.h"
#include "core/voice/VoiceFiles.h"
#include "core/voice/VoiceRecorder.h"
#include "linux/pulse/PulseAudioInput.h"
#include "tests/linux/ChildProcess.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <numbers>
#include <thread>

namespace quillmere {
namespace {

// The session's microphone hears what is played into its speaker. Its null speaker makes no sound at
// all while nothing plays, so a stream of silence keeps it going as a real microphone would; short
// playback latencies keep the speaker from rendering (and the microphone from hearing) in 2 s bursts.
class PulseRecordingTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        m_silence = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{"pacat", "--playback", "--raw", "--format=float32le", "--rate=16000", "--channels=1", "--latency-msec=20", "/dev/zero"});
        ASSERT_TRUE(test::waitUntil([&] { return std::system("pactl list short sink-inputs | grep -q .") == 0; }));
    }

    // Plays `seconds` of a 440 Hz tone at half of full scale, then as much silence, into the speaker.
    test::ChildProcess play(double seconds)
    {
        const auto raw = sandbox() / "tone.raw";
        std::ofstream out(raw, std::ios::binary);
        const auto count = static_cast<int>(seconds * 16000);
        for (int i = 0; i < 2 * count; ++i) {
            const float sample = i < count ? static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * i / 16000)) : 0.0f;
            out.write(reinterpret_cast<const char*>(&sample), sizeof sample);
        }
        out.close();
        return test::ChildProcess({"pacat", "--playback", "--raw", "--format=float32le", "--rate=16000", "--channels=1", "--latency-msec=20", raw.string()});
    }

    std::unique_ptr<test::ChildProcess> m_silence;
    PulseAudioInput m_input;
};

TEST_F(PulseRecordingTest, recordsTheMicrophoneIntoAnM4aFileOfTheRecordedLength)
{
    VoiceRecorder recorder(m_input);
    auto recording = recorder.start(sandbox(), Instant(), TimeZone::fixed(0), VoiceFiles::dictationFolder);
    // The test server's remapped microphone starts delivering about a second late; count from there.
    ASSERT_TRUE(test::waitUntil([&] { return recording->duration() > 0; }));
    const auto started = std::chrono::steady_clock::now();
    const double first = recording->duration();
    auto player = play(0.5);
    player.wait();
    recorder.stop();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(recording->audioPath(), "dictation/1970-01-01/000000.m4a");
    EXPECT_NEAR(recording->duration() - first, wall.count(), 0.25);
    std::ifstream file(recording->path(), std::ios::binary);
    char header[12] = {};
    file.read(header, sizeof header);
    EXPECT_EQ(std::string(header + 4, 8), "ftypM4A ");
    const auto samples = AudioFileReader::read(recording->path());
    EXPECT_NEAR(static_cast<double>(samples.size()) / 16000, recording->duration(), 0.1);
}

TEST_F(PulseRecordingTest, theLevelFollowsTheLoudness)
{
    VoiceRecorder recorder(m_input);
    auto recording = recorder.start(sandbox(), Instant(), TimeZone::fixed(0), VoiceFiles::dictationFolder);
    auto player = play(1.0);
    EXPECT_TRUE(test::waitUntil([&] { return recording->level() > 0.7f; }));
    EXPECT_LT(recording->level(), 0.95f);
    player.wait();
    EXPECT_TRUE(test::waitUntil([&] { return recording->level() == 0.0f; }));
    recorder.stop();
}

TEST_F(PulseRecordingTest, aStoppedRecordingTakesNoMoreAudio)
{
    VoiceRecorder recorder(m_input);
    auto recording = recorder.start(sandbox(), Instant(), TimeZone::fixed(0), VoiceFiles::dictationFolder);
    ASSERT_TRUE(test::waitUntil([&] { return recording->duration() > 0.2; }));
    recorder.stop();
    const double length = recording->duration();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(recording->duration(), length);
}

} // namespace
} // namespace quillmere
