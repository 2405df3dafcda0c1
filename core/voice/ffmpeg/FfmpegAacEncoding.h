#pragma once

#include "core/voice/AudioFileCodec.h"

#include <filesystem>
#include <memory>
#include <span>

namespace quillmere {

// An AAC file in an MPEG-4 audio container, written with FFmpeg.
class FfmpegAacEncoding : public AacEncoding {
public:
    // Fails with AudioFileError (cannotCreate) when the file exists or cannot be made.
    FfmpegAacEncoding(const std::filesystem::path& path, int sampleRate);
    ~FfmpegAacEncoding() override;

    void write(std::span<const float> samples) override;
    void close() override;

private:
    struct Encoder;
    std::unique_ptr<Encoder> m_encoder;
};

} // namespace quillmere
