#include "app/voice/EngineTranscription.h"

namespace quillmere {

EngineTranscription::EngineTranscription(std::shared_ptr<VoiceRecording> recording, std::string locale, SpeechModels& models,
                                         UpdateHandler onUpdate, PhaseHandler onPhase)
    : m_transcriber(std::move(recording), std::move(locale), models, std::move(onUpdate), std::move(onPhase))
{
}

} // namespace quillmere
