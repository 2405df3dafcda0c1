#pragma once

#include <functional>
#include <span>

namespace quillmere {

// The microphone: the system's default recording source, delivered as 32-bit float samples, one
// channel, 16,000 Hz (the system converts whatever the device records). No permission is needed.
class AudioInput {
public:
    static constexpr int sampleRate = 16000;
    using Samples = std::function<void(std::span<const float> samples)>;

    virtual ~AudioInput() = default;

    // Starts delivering blocks to `samples` on a capture thread until `stop()`. Fails with
    // std::runtime_error when there is no source to record from or the system refuses the stream.
    virtual void start(Samples samples) = 0;
    // Stops delivery; no call of the handler runs or follows once it returns. Idempotent.
    virtual void stop() = 0;
};

} // namespace quillmere
