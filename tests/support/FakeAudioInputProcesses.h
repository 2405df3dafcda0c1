#pragma once

#include "core/platform/AudioInputProcesses.h"

#include <mutex>
#include <vector>

namespace quillmere::test {

// Audio processes that a test sets; thread-safe like the real sound system's snapshot.
class FakeAudioInputProcesses final : public AudioInputProcesses {
public:
    std::vector<AudioProcess> processes() const override;

    void set(std::vector<AudioProcess> processes);

private:
    mutable std::mutex m_mutex;
    std::vector<AudioProcess> m_processes;
};

} // namespace quillmere::test
