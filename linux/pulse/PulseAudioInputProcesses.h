#pragma once

#include "core/platform/AudioInputProcesses.h"
#include "linux/pulse/AudioStreamOwner.h"

#include <functional>
#include <memory>
#include <string>

namespace quillmere {

// The recording streams of the sound server (PulseAudio, or PipeWire's pulse server), one entry per
// stream. A background sound-server thread keeps a snapshot current through a subscription, so
// reading it never waits on the server. Streams recording a monitor of an output, and paused (corked)
// streams, do not run input. A lost connection empties the list and is retried every few seconds.
class PulseAudioInputProcesses final : public AudioInputProcesses {
public:
    // Turns a stream's owner into a bundle id ("" when unknown). Called on the sound-server thread,
    // once per stream and again only when its owner changes; it should return quickly.
    using BundleIdResolver = std::function<std::string(const AudioStreamOwner& owner)>;

    // Connects to the default server (PULSE_SERVER, else the user's) in the background; never blocks.
    explicit PulseAudioInputProcesses(BundleIdResolver resolveBundleId);
    ~PulseAudioInputProcesses() override;
    PulseAudioInputProcesses(const PulseAudioInputProcesses&) = delete;
    PulseAudioInputProcesses& operator=(const PulseAudioInputProcesses&) = delete;

    std::vector<AudioProcess> processes() const override;

private:
    class Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace quillmere
