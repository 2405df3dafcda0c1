#include "tests/support/FakeAudioInputProcesses.h"

namespace quillmere::test {

std::vector<AudioProcess> FakeAudioInputProcesses::processes() const
{
    std::lock_guard lock(m_mutex);
    ++m_reads;
    return m_processes;
}

void FakeAudioInputProcesses::set(std::vector<AudioProcess> processes)
{
    std::lock_guard lock(m_mutex);
    m_processes = std::move(processes);
}

std::size_t FakeAudioInputProcesses::reads() const
{
    std::lock_guard lock(m_mutex);
    return m_reads;
}

} // namespace quillmere::test
