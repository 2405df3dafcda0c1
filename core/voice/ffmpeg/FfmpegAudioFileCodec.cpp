// The audio file module's entry: the codec the services find with dlsym.
#include "core/voice/AudioFileCodec.h"
#include "core/voice/ffmpeg/FfmpegAacEncoding.h"
#include "core/voice/ffmpeg/FfmpegAudioDecoding.h"

namespace quillmere {

namespace {

class FfmpegAudioFileCodec : public AudioFileCodec {
public:
    std::unique_ptr<AacEncoding> createAac(const std::filesystem::path& path, int sampleRate) const override
    {
        return std::make_unique<FfmpegAacEncoding>(path, sampleRate);
    }

    std::vector<float> read(const std::filesystem::path& path, int sampleRate) const override
    {
        return decodeAudioFile(path, sampleRate);
    }
};

} // namespace

} // namespace quillmere

extern "C" const quillmere::AudioFileCodec* quillmereAudioFileCodec()
{
    static const quillmere::FfmpegAudioFileCodec codec;
    return &codec;
}
