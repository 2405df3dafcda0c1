#pragma once

#include <filesystem>
#include <vector>

namespace quillmere {

// Reads the first audio stream of a file of any format FFmpeg knows as 16 kHz mono float samples.
class AudioFileReader {
public:
    static constexpr int sampleRate = 16000;

    // Fails with AudioFileError: cannotOpen (missing or not a media file), noAudio, cannotDecode (also
    // when the codec module, opened on the first read, cannot be opened).
    static std::vector<float> read(const std::filesystem::path& path);
};

} // namespace quillmere
