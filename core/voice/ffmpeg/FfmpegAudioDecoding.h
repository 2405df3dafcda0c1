#pragma once

#include <filesystem>
#include <vector>

namespace quillmere {

// The first audio stream of a file of any format FFmpeg knows, as mono float samples at the given rate.
// Fails with AudioFileError: cannotOpen (missing or not a media file), noAudio, cannotDecode.
std::vector<float> decodeAudioFile(const std::filesystem::path& path, int sampleRate);

} // namespace quillmere
