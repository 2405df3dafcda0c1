#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace quillmere {

// One AAC file being written (see AacFileWriter, whose contract it carries out).
class AacEncoding {
public:
    virtual ~AacEncoding() = default;
    virtual void write(std::span<const float> samples) = 0;
    virtual void close() = 0;
};

// The codec side of voice files, implemented by a module that carries the codec libraries. The module
// is opened on first use, so a program that never writes or reads a voice file maps no codec.
class AudioFileCodec {
public:
    static constexpr const char* moduleFileName = "libQuillmereAudioFiles.so";
    // The module's one exported function (C linkage), returning its codec.
    static constexpr const char* entryName = "quillmereAudioFileCodec";
    using Entry = const AudioFileCodec* (*)();

    virtual ~AudioFileCodec() = default;
    // Fails with AudioFileError (cannotCreate) when the file exists or cannot be made.
    virtual std::unique_ptr<AacEncoding> createAac(const std::filesystem::path& path, int sampleRate) const = 0;
    // Fails with AudioFileError: cannotOpen, noAudio, cannotDecode.
    virtual std::vector<float> read(const std::filesystem::path& path, int sampleRate) const = 0;

    // The module beside this library, opened on the first call and kept for the process; nothing when
    // it cannot be opened (the reason goes to the log, and later calls answer the same).
    static const AudioFileCodec* loaded();
};

} // namespace quillmere
