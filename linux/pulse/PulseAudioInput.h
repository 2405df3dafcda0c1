#pragma once

#include "core/platform/AudioInput.h"

#include <mutex>
#include <thread>

namespace quillmere {

// The microphone through the sound server (PULSE_SERVER, else the user's; PipeWire's pulse server too):
// a record stream from the default source asking for 32-bit float, 16 kHz, one channel, so the server
// converts whatever the device records. Blocks of 0.1 s reach the handler on a capture thread.
class PulseAudioInput : public AudioInput {
public:
    PulseAudioInput() = default;
    ~PulseAudioInput() override;

    void start(Samples samples) override;
    void stop() override;

private:
    std::mutex m_mutex;
    std::jthread m_capture;
};

} // namespace quillmere
