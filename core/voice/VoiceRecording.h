#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/voice/AudioBlockStream.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

class AacFileWriter;

// One microphone recording: an AAC file in the data folder, and all of its audio (16 kHz mono float) in
// memory, so a transcriber can replay it from the start at any time and then follow it live.
// Thread-safe; shared between the recorder's capture thread and its readers.
class VoiceRecording {
public:
    static constexpr int sampleRate = 16000;

    // Creates the file at the first free name for the start instant in the folder (missing folders are
    // made 0700; one that is a link is refused). Fails with std::system_error, OwnFile::Refused or
    // AudioFileError; no file is left then.
    VoiceRecording(const std::filesystem::path& dataDirectory, Instant startedAt, const TimeZone& timeZone, std::string_view folder);
    ~VoiceRecording();
    VoiceRecording(const VoiceRecording&) = delete;
    VoiceRecording& operator=(const VoiceRecording&) = delete;

    Instant startedAt() const { return m_startedAt; }
    // Relative to the data folder, e.g. "dictation/2026-03-07/090503.m4a".
    const std::string& audioPath() const { return m_audioPath; }
    const std::filesystem::path& path() const { return m_path; }

    // Seconds of audio accepted so far.
    double duration() const;
    // The loudness of the latest block, 0 (-50 dBFS or quieter) to 1 (full scale).
    float level() const;

    // Takes one block from the microphone: written to the file (a write failure is ignored), kept, and
    // passed to the live stream. Ignored once closed.
    void accept(std::span<const float> samples);
    // Every block so far, then each new one until the recording closes. A new stream ends the previous one.
    std::shared_ptr<AudioBlockStream> stream();
    // Ends the recording and completes the file; the audio stays for replay. Idempotent.
    void close();
    // Closes the recording, deletes its file and its day folder when that is left empty.
    void discard();

    // The level of one block of samples.
    static float levelOf(std::span<const float> samples);

private:
    Instant m_startedAt;
    std::string m_audioPath;
    std::filesystem::path m_path;
    mutable std::mutex m_mutex;
    std::unique_ptr<AacFileWriter> m_file;
    std::vector<std::vector<float>> m_blocks;
    std::int64_t m_frames = 0;
    std::shared_ptr<AudioBlockStream> m_live;
    bool m_closed = false;
    float m_lastLevel = 0;
};

} // namespace quillmere
