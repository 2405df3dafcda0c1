#include "core/base/TimeZone.h"
#include "core/voice/SpeechModels.h"
#include "core/voice/VoiceError.h"
#include "core/voice/VoiceFiles.h"
#include "core/voice/VoiceRecording.h"
#include "core/voice/VoiceTranscriber.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quillmere {
namespace {

using namespace std::chrono_literals;

// A recogniser that hears one word per block of audio ("w1", "w2", ...), each settled at once, and takes
// `decodeTime` to decode a block, whatever anyone asks of it meanwhile.
class SlowEngine final : public SpeechEngine {
public:
    explicit SlowEngine(std::chrono::milliseconds decodeTime)
        : m_decodeTime(decodeTime)
    {
    }

    std::shared_ptr<SpeechRecognizer> load(const SpeechModelFiles&) override
    {
        return std::make_shared<Recognizer>(m_decodeTime);
    }

private:
    class Stream final : public SpeechStream {
    public:
        explicit Stream(std::chrono::milliseconds decodeTime)
            : m_decodeTime(decodeTime)
        {
        }
        void accept(std::span<const float>) override { ++m_blocks; m_pending = true; }
        void inputFinished() override {}
        void decode() override
        {
            if (m_pending)
                std::this_thread::sleep_for(m_decodeTime);
        }
        std::string text() override { return m_pending ? "w" + std::to_string(m_blocks) : ""; }
        bool isEndpoint() override { return m_pending; }
        void reset() override { m_pending = false; }

    private:
        std::chrono::milliseconds m_decodeTime;
        int m_blocks = 0;
        bool m_pending = false;
    };

    class Recognizer final : public SpeechRecognizer {
    public:
        explicit Recognizer(std::chrono::milliseconds decodeTime)
            : m_decodeTime(decodeTime)
        {
        }
        std::unique_ptr<SpeechStream> createStream() override { return std::make_unique<Stream>(m_decodeTime); }

    private:
        std::chrono::milliseconds m_decodeTime;
    };

    std::chrono::milliseconds m_decodeTime;
};

class VoiceTranscriberFinishTest : public test::Sandbox {
protected:
    // A model without files counts as installed and goes straight to the engine.
    void use(std::chrono::milliseconds decodeTime)
    {
        m_engine = std::make_unique<SlowEngine>(decodeTime);
        m_models = std::make_unique<SpeechModels>(SpeechCatalogue({SpeechModel{"en_US", "slow", {}, 16000, 80, {}}}),
                                                  sandbox() / "models", *m_engine);
        m_recording = std::make_shared<VoiceRecording>(sandbox(), Instant(), TimeZone::fixed(0), VoiceFiles::dictationFolder);
        m_transcriber = std::make_unique<VoiceTranscriber>(
            m_recording, "en_US", *m_models, [this](const std::string&, const LiveTranscript&) { ++m_updates; },
            [](const TranscriberPhase&) {});
    }

    // Records `blocks` blocks of 0.1 s and ends the recording, as stopping the microphone does.
    void recordAndStop(int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            m_recording->accept(std::vector<float>(1600, 0.3f));
        m_recording->close();
    }

    std::unique_ptr<SlowEngine> m_engine;
    std::unique_ptr<SpeechModels> m_models;
    std::shared_ptr<VoiceRecording> m_recording;
    std::atomic<int> m_updates = 0;
    std::unique_ptr<VoiceTranscriber> m_transcriber;
};

TEST_F(VoiceTranscriberFinishTest, waitsForTheWholeRecordingWhenTheRecogniserKeepsUp)
{
    use(0ms);
    m_transcriber->start();
    recordAndStop(5);
    EXPECT_EQ(m_transcriber->finish(), "w1 w2 w3 w4 w5");
}

TEST_F(VoiceTranscriberFinishTest, givesUpAfterItsLimitKeepingTheTextSoFar)
{
    use(5ms); // 400 blocks take two seconds to decode
    m_transcriber->start();
    recordAndStop(400);
    ASSERT_TRUE(test::waitUntil([&] { return m_updates >= 2; }));

    const auto asked = std::chrono::steady_clock::now();
    try {
        m_transcriber->finish(Seconds(0.1));
        FAIL() << "finish waited for the whole recording";
    } catch (const VoiceError& error) {
        EXPECT_EQ(error.kind(), VoiceError::Case::finishTimedOut);
        EXPECT_STREQ(error.what(), "The transcription took too long");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1500ms);

    const std::string kept = m_transcriber->transcript().finalText;
    EXPECT_THAT(kept, testing::StartsWith("w1 w2"));
    EXPECT_THAT(kept, testing::Not(testing::HasSubstr("w400")));
}

TEST_F(VoiceTranscriberFinishTest, aSessionThatRanOutOfTimeReportsNothingMore)
{
    use(5ms);
    m_transcriber->start();
    recordAndStop(400);
    EXPECT_THROW(m_transcriber->finish(Seconds(0.1)), VoiceError);
    const int seen = m_updates;
    m_transcriber.reset(); // joins the session, which still had most of the recording before it
    EXPECT_EQ(m_updates, seen);
}

} // namespace
} // namespace quillmere
