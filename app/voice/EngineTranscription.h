#pragma once

#include "app/voice/LiveTranscription.h"
#include "core/voice/VoiceTranscriber.h"

#include <memory>

namespace quillmere {

class SpeechModels;
class VoiceRecording;

// The live transcription of the voice engine. Its destructor waits for the transcriber's threads, so
// the last owner lets it go off the main thread.
class EngineTranscription final : public LiveTranscription {
public:
    EngineTranscription(std::shared_ptr<VoiceRecording> recording, std::string locale, SpeechModels& models,
                        UpdateHandler onUpdate, PhaseHandler onPhase);

    void start() override { m_transcriber.start(); }
    void switchLocale(const std::string& locale) override { m_transcriber.switchLocale(locale); }
    void cancel() override { m_transcriber.cancel(); }
    std::string finish() override { return m_transcriber.finish(); }

private:
    VoiceTranscriber m_transcriber;
};

} // namespace quillmere
