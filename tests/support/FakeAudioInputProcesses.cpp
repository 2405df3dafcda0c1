#include "tests/support/FakeAudioInputProcesses.h"

namespace quillmere::test {

std::vector<AudioProcess> FakeAudioInputProcesses::processes() const
{
    std::lock_guard lock(m_mutex);
    return m_processes;
}

void FakeAudioInputProcesses::set(std::vector<AudioProcess> processes)
{
    std::lock_guard lock(m_mutex);
    m_processes = std::move(processes);
}

} // namespace quillmere::test
