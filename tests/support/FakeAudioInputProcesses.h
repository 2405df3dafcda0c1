#pragma once

#include "core/platform/AudioInputProcesses.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace quillmere::test {

// Audio processes that a test sets; thread-safe like the real sound system's snapshot.
class FakeAudioInputProcesses final : public AudioInputProcesses {
public:
    std::vector<AudioProcess> processes() const override;

    void set(std::vector<AudioProcess> processes);
    // How often the processes were read.
    std::size_t reads() const;

private:
    mutable std::mutex m_mutex;
    std::vector<AudioProcess> m_processes;
    mutable std::size_t m_reads = 0;
};

} // namespace quillmere::test
