#include "core/voice/AudioFileError.h"

namespace quillmere {

const char* AudioFileError::what() const noexcept
{
    switch (m_case) {
    case Case::cannotCreate:
        return "The audio file could not be created";
    case Case::cannotWrite:
        return "The audio file could not be written";
    case Case::cannotOpen:
        return "The audio file could not be opened";
    case Case::noAudio:
        return "The audio file holds no audio";
    case Case::cannotDecode:
        return "The audio file could not be decoded";
    }
    return "The audio file could not be read";
}

} // namespace quillmere
