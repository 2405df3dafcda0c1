#pragma once

#include <filesystem>
#include <memory>
#include <span>

namespace quillmere {

class AacEncoding;

// Writes 16 kHz mono float samples as AAC into an MPEG-4 audio file (".m4a"). The file is created new
// (0600) and complete once `close()` (or the destructor) has written the rest and the trailer. The codec
// module is opened on the first writer.
class AacFileWriter {
public:
    static constexpr int sampleRate = 16000;

    // Fails with AudioFileError (cannotCreate) when the file exists or cannot be made, or the codec
    // module cannot be opened.
    explicit AacFileWriter(const std::filesystem::path& path);
    ~AacFileWriter();
    AacFileWriter(const AacFileWriter&) = delete;
    AacFileWriter& operator=(const AacFileWriter&) = delete;

    // Fails with AudioFileError (cannotWrite); the writer stays usable for later samples.
    void write(std::span<const float> samples);
    // Idempotent. Fails with AudioFileError (cannotWrite).
    void close();

private:
    std::unique_ptr<AacEncoding> m_encoding;
};

} // namespace quillmere
