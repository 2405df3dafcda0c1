#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/voice/VoiceRecording.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

namespace quillmere {

class AudioInput;

// Records the microphone into one VoiceRecording at a time. The input must outlive the recorder.
class VoiceRecorder {
public:
    explicit VoiceRecorder(AudioInput& input);
    ~VoiceRecorder();

    // Stops a running recording first. Fails with VoiceError::noInput, carrying the sound system's reason, when the
    // microphone cannot be opened (the new file is then deleted), or with the error of creating the file.
    std::shared_ptr<VoiceRecording> start(const std::filesystem::path& dataDirectory, Instant startedAt,
                                          const TimeZone& timeZone, std::string_view folder);
    // Stops the microphone and closes the running recording; its caller may still read, stream or discard it.
    void stop();

private:
    AudioInput& m_input;
    std::mutex m_mutex;
    std::shared_ptr<VoiceRecording> m_recording;
};

} // namespace quillmere
