#include "core/voice/VoiceRecording.h"

#include "core/base/Folders.h"
#include "core/voice/AacFileWriter.h"
#include "core/voice/AudioFileError.h"
#include "core/voice/VoiceFiles.h"

#include <algorithm>
#include <cmath>

namespace quillmere {

VoiceRecording::VoiceRecording(const std::filesystem::path& dataDirectory, Instant startedAt, const TimeZone& timeZone,
                               std::string_view folder)
    : m_startedAt(startedAt)
{
    for (int suffix = 0;; ++suffix) {
        m_audioPath = VoiceFiles::relativePath(startedAt, timeZone, suffix, folder);
        m_path = dataDirectory / m_audioPath;
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(m_path, error)))
            break;
    }
    createOwnFolders(dataDirectory, m_path.parent_path(), 0700);
    m_file = std::make_unique<AacFileWriter>(m_path);
}

VoiceRecording::~VoiceRecording()
{
    close();
}

double VoiceRecording::duration() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<double>(m_frames) / sampleRate;
}

float VoiceRecording::level() const
{
    std::lock_guard lock(m_mutex);
    return m_lastLevel;
}

void VoiceRecording::accept(std::span<const float> samples)
{
    const float level = levelOf(samples);
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return;
    m_lastLevel = level;
    if (m_file) {
        try {
            m_file->write(samples);
        } catch (const AudioFileError&) {
            // The audio is still kept and transcribed; only the file misses this block.
        }
    }
    m_blocks.emplace_back(samples.begin(), samples.end());
    m_frames += static_cast<std::int64_t>(samples.size());
    if (m_live)
        m_live->push(m_blocks.back());
}

std::shared_ptr<AudioBlockStream> VoiceRecording::stream()
{
    auto stream = std::make_shared<AudioBlockStream>();
    std::lock_guard lock(m_mutex);
    if (m_live)
        m_live->finish();
    m_live.reset();
    for (const auto& block : m_blocks)
        stream->push(block);
    if (m_closed)
        stream->finish();
    else
        m_live = stream;
    return stream;
}

void VoiceRecording::close()
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return;
    m_closed = true;
    if (m_file) {
        try {
            m_file->close();
        } catch (const AudioFileError&) {
            // The file stays as far as it was written.
        }
        m_file.reset();
    }
    if (m_live)
        m_live->finish();
    m_live.reset();
}

void VoiceRecording::discard()
{
    close();
    VoiceFiles::removeWithEmptyFolders(m_path, m_path.parent_path());
}

float VoiceRecording::levelOf(std::span<const float> samples)
{
    if (samples.empty())
        return 0;
    float sum = 0;
    for (float sample : samples)
        sum += sample * sample;
    const float rms = std::sqrt(sum / static_cast<float>(samples.size()));
    const float decibels = 20.0f * std::log10(std::max(rms, 0.000001f));
    return std::clamp((decibels + 50.0f) / 50.0f, 0.0f, 1.0f);
}

} // namespace quillmere
