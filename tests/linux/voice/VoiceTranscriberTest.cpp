#include "core/base/TimeZone.h"
#include "core/voice/AacFileWriter.h"
#include "core/voice/AudioFileError.h"
#include "core/voice/SpeechModels.h"
#include "core/voice/VoiceError.h"
#include "core/voice/VoiceFiles.h"
#include "core/voice/VoiceRecording.h"
#include "core/voice/VoiceTranscriber.h"
#include "linux/speech/SherpaOnnxEngine.h"
#include "tests/linux/voice/TinySpeechModel.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmere {
namespace {

using test::TinySpeechModel;

// Both languages are the tiny model, under two names, so a switch has a second model to load.
class VoiceTranscriberTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        TinySpeechModel::install(sandbox() / "models", "tiny-de");
        TinySpeechModel::install(sandbox() / "models", "tiny-en");
        m_models = std::make_unique<SpeechModels>(
            SpeechCatalogue({TinySpeechModel::catalogueEntry("de_DE", "tiny-de"), TinySpeechModel::catalogueEntry("en_US", "tiny-en")}),
            sandbox() / "models", m_engine);
        m_recording = std::make_shared<VoiceRecording>(sandbox() / "data", Instant(), TimeZone::fixed(0), VoiceFiles::dictationFolder);
    }

    std::unique_ptr<VoiceTranscriber> transcriber(const std::string& locale)
    {
        return std::make_unique<VoiceTranscriber>(
            m_recording, locale, *m_models,
            [this](const std::string& locale, const LiveTranscript& transcript) {
                std::lock_guard lock(m_mutex);
                m_updates.emplace_back(locale, transcript);
            },
            [this](const TranscriberPhase& phase) {
                std::lock_guard lock(m_mutex);
                m_phases.push_back(phase);
            });
    }

    // Feeds the audio in blocks of 0.1 s, as the microphone would.
    void speak(const std::vector<float>& samples)
    {
        for (std::size_t at = 0; at < samples.size(); at += 1600)
            m_recording->accept(std::span<const float>(samples).subspan(at, std::min<std::size_t>(1600, samples.size() - at)));
    }

    std::vector<std::pair<std::string, LiveTranscript>> updates()
    {
        std::lock_guard lock(m_mutex);
        return m_updates;
    }
    std::vector<TranscriberPhase> phases()
    {
        std::lock_guard lock(m_mutex);
        return m_phases;
    }
    bool sawUpdate(const std::string& locale, const LiveTranscript& transcript)
    {
        return test::waitUntil([&] {
            for (const auto& update : updates())
                if (update == std::pair(locale, transcript))
                    return true;
            return false;
        });
    }

    SherpaOnnxEngine m_engine;
    std::unique_ptr<SpeechModels> m_models;
    std::shared_ptr<VoiceRecording> m_recording;
    std::mutex m_mutex;
    std::vector<std::pair<std::string, LiveTranscript>> m_updates;
    std::vector<TranscriberPhase> m_phases;
};

TEST_F(VoiceTranscriberTest, growsTheVolatileTextAndSettlesItAtAPause)
{
    auto live = transcriber("de_DE");
    live->start();
    speak(TinySpeechModel::bursts({0.4, 0.5}));
    EXPECT_TRUE(sawUpdate("de_DE", {"", "la"}));
    speak(TinySpeechModel::bursts({0.4, 1.5}));
    EXPECT_TRUE(sawUpdate("de_DE", {"", "la la"}));
    EXPECT_TRUE(sawUpdate("de_DE", {"la la", ""}));
    EXPECT_EQ(phases(), std::vector{TranscriberPhase::transcribing()});
    m_recording->close();
    EXPECT_EQ(live->finish(), "la la");
}

TEST_F(VoiceTranscriberTest, finishTranscribesTheRestOfTheRecordingAndEnds)
{
    auto live = transcriber("de_DE");
    live->start();
    speak(TinySpeechModel::bursts({0.4, 1.5, 0.3}));
    m_recording->close();
    EXPECT_EQ(live->finish(), "la la");
    EXPECT_EQ(updates().back().second, (LiveTranscript{"la la", ""}));
}

TEST_F(VoiceTranscriberTest, cancelStopsAtOnceAndDropsWhatTheSessionStillHears)
{
    auto live = transcriber("de_DE");
    live->start();
    speak(TinySpeechModel::bursts({0.4, 0.5}));
    ASSERT_TRUE(sawUpdate("de_DE", {"", "la"}));
    live->cancel();
    const auto seen = updates().size();
    speak(TinySpeechModel::bursts({0.4, 1.5, 0.4, 1.5}));
    m_recording->close();
    EXPECT_EQ(live->finish(), "");
    EXPECT_EQ(updates().size(), seen);
    EXPECT_EQ(live->transcript(), (LiveTranscript{"", "la"}));
}

TEST_F(VoiceTranscriberTest, aLanguageSwitchTranscribesTheWholeRecordingAgain)
{
    auto live = transcriber("de_DE");
    live->start();
    speak(TinySpeechModel::bursts({0.4, 0.2, 0.4, 1.5}));
    ASSERT_TRUE(sawUpdate("de_DE", {"la la", ""}));
    live->switchLocale("en-US");
    EXPECT_EQ(live->locale(), "en-US");
    // The new session hears the recording from its first sample, not only what follows the switch.
    EXPECT_TRUE(sawUpdate("en-US", {"la la", ""}));
    speak(TinySpeechModel::bursts({0.4, 1.5}));
    m_recording->close();
    EXPECT_EQ(live->finish(), "la la la");
}

TEST_F(VoiceTranscriberTest, aLocaleWithoutAModelIsUnavailable)
{
    auto live = transcriber("fr_FR");
    live->start();
    m_recording->close();
    EXPECT_THROW(
        try { live->finish(); } catch (const VoiceError& error) {
            EXPECT_STREQ(error.what(), "No speech model for fr_FR");
            throw;
        },
        VoiceError);
    EXPECT_EQ(phases(), std::vector{TranscriberPhase::unavailable("No speech model for fr_FR")});
}

TEST_F(VoiceTranscriberTest, transcribesAFileWrittenByOurEncoder)
{
    const auto file = sandbox() / "note.m4a";
    {
        AacFileWriter writer(file);
        writer.write(TinySpeechModel::bursts({0.4, 1.5, 0.4, 0.3}));
        writer.close();
    }
    EXPECT_EQ(VoiceTranscriber::transcribe(file, "de", *m_models), "la la");
}

TEST_F(VoiceTranscriberTest, aFileOfSilenceGivesNoText)
{
    const auto file = sandbox() / "quiet.m4a";
    {
        AacFileWriter writer(file);
        writer.write(std::vector<float>(32000, 0.0f));
    }
    EXPECT_EQ(VoiceTranscriber::transcribe(file, "de_DE", *m_models), "");
}

TEST_F(VoiceTranscriberTest, aMissingFileFailsBeforeAnyModelWork)
{
    EXPECT_THROW(VoiceTranscriber::transcribe(sandbox() / "none.m4a", "xx", *m_models), AudioFileError);
}

} // namespace
} // namespace quillmere
