#include "core/voice/VoiceRecorder.h"

#include "core/platform/AudioInput.h"
#include "core/voice/VoiceError.h"

#include <stdexcept>

namespace quillmere {

VoiceRecorder::VoiceRecorder(AudioInput& input)
    : m_input(input)
{
}

VoiceRecorder::~VoiceRecorder()
{
    stop();
}

std::shared_ptr<VoiceRecording> VoiceRecorder::start(const std::filesystem::path& dataDirectory, Instant startedAt,
                                                     const TimeZone& timeZone, std::string_view folder)
{
    stop();
    auto recording = std::make_shared<VoiceRecording>(dataDirectory, startedAt, timeZone, folder);
    try {
        m_input.start([recording](std::span<const float> samples) { recording->accept(samples); });
    } catch (const std::runtime_error& error) {
        recording->discard();
        throw VoiceError::noInput(error.what());
    }
    std::lock_guard lock(m_mutex);
    m_recording = recording;
    return recording;
}

void VoiceRecorder::stop()
{
    m_input.stop();
    std::shared_ptr<VoiceRecording> recording;
    {
        std::lock_guard lock(m_mutex);
        recording.swap(m_recording);
    }
    if (recording)
        recording->close();
}

} // namespace quillmere
