#pragma once

#include <string>
#include <vector>

namespace quillmere {

// One process's use of audio as the sound system reports it.
struct AudioProcess {
    // Application identity of the process; empty when it could not be told.
    std::string bundleId;
    // True while it records from a real input (not a monitor of an output, not paused).
    bool isRunningInput = false;

    bool operator==(const AudioProcess&) const = default;
};

// Which processes use audio input now. Reading is cheap and never blocks, so it may be
// asked once a second from the main thread; an unreachable sound system gives an empty list.
class AudioInputProcesses {
public:
    virtual ~AudioInputProcesses() = default;
    virtual std::vector<AudioProcess> processes() const = 0;
};

} // namespace quillmere
