#include "core/voice/AudioBlockStream.h"

namespace quillmere {

void AudioBlockStream::push(std::vector<float> block)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_blocks.push_back(std::move(block));
    }
    m_changed.notify_all();
}

void AudioBlockStream::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

std::optional<std::vector<float>> AudioBlockStream::next(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, stop, [this] { return !m_blocks.empty() || m_finished; });
    if (stop.stop_requested() || m_blocks.empty())
        return std::nullopt;
    auto block = std::move(m_blocks.front());
    m_blocks.pop_front();
    return block;
}

std::optional<std::vector<float>> AudioBlockStream::tryNext()
{
    std::lock_guard lock(m_mutex);
    if (m_blocks.empty())
        return std::nullopt;
    auto block = std::move(m_blocks.front());
    m_blocks.pop_front();
    return block;
}

bool AudioBlockStream::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

} // namespace quillmere
