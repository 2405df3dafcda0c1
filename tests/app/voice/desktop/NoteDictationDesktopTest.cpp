#include "app/shell/AppModel.h"
#include "app/voice/EngineTranscription.h"
#include "core/voice/SpeechModels.h"
#include "core/voice/VoiceRecording.h"
#include "linux/pulse/PulseAudioInput.h"
#include "linux/speech/SherpaOnnxEngine.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/app/voice/DictationFakes.h"
#include "tests/linux/ChildProcess.h"
#include "tests/linux/voice/TinySpeechModel.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <thread>

namespace quillmere::test {
namespace {

// The app model's note dictation on the real voice engine: the session's microphone (a tone played
// into its speaker) through PulseAudio, and the tiny test model, which writes "la" for every tone.
class NoteDictationDesktopTest : public AppModelFixture {
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        // The settings' primary dictation language is German.
        TinySpeechModel::install(sandbox() / "models", "tiny-de");
        m_models = std::make_unique<SpeechModels>(SpeechCatalogue({TinySpeechModel::catalogueEntry("de_DE", "tiny-de")}),
                                                  sandbox() / "models", m_engine);
        platform->audioInput = &m_microphone;
        platform->transcription = [this](std::shared_ptr<VoiceRecording> recording, const std::string& locale,
                                         LiveTranscription::UpdateHandler onUpdate, LiveTranscription::PhaseHandler onPhase) {
            m_recording = recording;
            return std::make_unique<EngineTranscription>(std::move(recording), locale, *m_models, std::move(onUpdate),
                                                         std::move(onPhase));
        };
        // The null speaker makes no sound at all while nothing plays; a stream of silence keeps the
        // microphone going as a real one would.
        m_silence = std::make_unique<ChildProcess>(std::vector<std::string>{
            "pacat", "--playback", "--raw", "--format=float32le", "--rate=16000", "--channels=1", "--latency-msec=20", "/dev/zero"});
        ASSERT_TRUE(waitUntil([&] { return std::system("pactl list short sink-inputs | grep -q .") == 0; }));
    }

    void TearDown() override
    {
        model.reset();
        m_silence.reset();
        AppModelFixture::TearDown();
    }

    // Plays `seconds` of a 440 Hz tone at half of full scale, then twice as much silence.
    ChildProcess play(double seconds)
    {
        const auto raw = sandbox() / "tone.raw";
        std::ofstream out(raw, std::ios::binary);
        const auto count = static_cast<int>(seconds * 16000);
        for (int i = 0; i < 3 * count; ++i) {
            const float sample = i < count ? static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * i / 16000)) : 0.0f;
            out.write(reinterpret_cast<const char*>(&sample), sizeof sample);
        }
        out.close();
        return ChildProcess({"pacat", "--playback", "--raw", "--format=float32le", "--rate=16000", "--channels=1",
                             "--latency-msec=20", raw.string()});
    }

    // Runs the model's main-thread work while waiting.
    bool settle(const std::function<bool()>& done)
    {
        return waitUntil([&] {
            platform->loop.runPending();
            QCoreApplication::processEvents();
            return done();
        });
    }

    SherpaOnnxEngine m_engine;
    std::unique_ptr<SpeechModels> m_models;
    PulseAudioInput m_microphone;
    std::shared_ptr<VoiceRecording> m_recording;
    std::unique_ptr<ChildProcess> m_silence;
    FakeWindows m_windows;
};

TEST_F(NoteDictationDesktopTest, aToneSpokenIntoANewNoteLeavesItsTextInTheNote)
{
    writeSettingsFile();
    AppModel& app = start();
    app.dictations().setWindows(&m_windows);
    app.speakNote();
    ASSERT_TRUE(app.isDictating());
    auto note = m_windows.opened.back();
    // The session's remapped microphone starts delivering about a second late.
    ASSERT_TRUE(settle([&] { return m_recording && m_recording->duration() > 0; }));

    auto player = play(0.6);
    EXPECT_TRUE(settle([&] { return note->fakeEditor->shown().find("la") != std::string::npos; }))
        << "live text: " << note->fakeEditor->shown();
    player.wait();
    app.stopDictation(true, false);
    ASSERT_TRUE(settle([&] { return !note->fakeEditor->dictation(); }));

    EXPECT_EQ(note->fakeEditor->text, "la");
    EXPECT_EQ(note->fakeEditor->message, std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(m_recording->path()));
}

} // namespace
} // namespace quillmere::test
