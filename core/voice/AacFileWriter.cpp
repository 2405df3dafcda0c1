#include "core/voice/AacFileWriter.h"

#include "core/voice/AudioFileCodec.h"
#include "core/voice/AudioFileError.h"

namespace quillmere {

namespace {

std::unique_ptr<AacEncoding> createEncoding(const std::filesystem::path& path)
{
    const AudioFileCodec* codec = AudioFileCodec::loaded();
    if (!codec)
        throw AudioFileError(AudioFileError::Case::cannotCreate);
    return codec->createAac(path, AacFileWriter::sampleRate);
}

} // namespace

AacFileWriter::AacFileWriter(const std::filesystem::path& path)
    : m_encoding(createEncoding(path))
{
}

AacFileWriter::~AacFileWriter() = default;

void AacFileWriter::write(std::span<const float> samples)
{
    m_encoding->write(samples);
}

void AacFileWriter::close()
{
    m_encoding->close();
}

} // namespace quillmere
