#include "core/voice/SpeechModelError.h"

namespace quillmere {

const char* SpeechModelError::what() const noexcept
{
    switch (m_case) {
    case Case::downloadFailed:
        return "The speech model could not be downloaded";
    case Case::fileMismatch:
        return "A downloaded speech model file does not match its checksum, so the model was not installed";
    case Case::installFailed:
        return "The speech model could not be installed";
    }
    return "The speech model could not be installed";
}

} // namespace quillmere
