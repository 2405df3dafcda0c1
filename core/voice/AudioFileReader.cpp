#include "core/voice/AudioFileReader.h"

#include "core/voice/AudioFileCodec.h"
#include "core/voice/AudioFileError.h"

namespace quillmere {

std::vector<float> AudioFileReader::read(const std::filesystem::path& path)
{
    const AudioFileCodec* codec = AudioFileCodec::loaded();
    if (!codec)
        throw AudioFileError(AudioFileError::Case::cannotDecode);
    return codec->read(path, sampleRate);
}

} // namespace quillmere
