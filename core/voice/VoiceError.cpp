#include "core/voice/VoiceError.h"

namespace quillmere {

VoiceError::VoiceError(Case kind, std::string locale, std::string text)
    : m_case(kind)
    , m_locale(std::move(locale))
    , m_text(std::move(text))
{
}

VoiceError VoiceError::modelUnavailable(std::string locale)
{
    std::string text = "No speech model for " + locale;
    return VoiceError(Case::modelUnavailable, std::move(locale), std::move(text));
}

VoiceError VoiceError::noInput(const std::string& reason)
{
    std::string text = "No audio input available";
    if (!reason.empty())
        text += ": " + reason;
    return VoiceError(Case::noInput, {}, std::move(text));
}

VoiceError VoiceError::fileMissing()
{
    return VoiceError(Case::fileMissing, {}, "Audio file missing");
}

VoiceError VoiceError::finishTimedOut()
{
    return VoiceError(Case::finishTimedOut, {}, "The transcription took too long");
}

} // namespace quillmere
