#include "linux/pulse/PulseAudioInput.h"

#include "core/base/Log.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace quillmere {

namespace {

constexpr std::size_t blockFrames = AudioInput::sampleRate / 10;

} // namespace

PulseAudioInput::~PulseAudioInput()
{
    stop();
}

void PulseAudioInput::start(Samples samples)
{
    stop();
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, static_cast<uint32_t>(sampleRate), 1};
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.fragsize = static_cast<uint32_t>(blockFrames * sizeof(float));
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Quillmere", PA_STREAM_RECORD, nullptr, "Dictation", &spec, nullptr, &attributes, &error);
    if (!stream)
        throw std::runtime_error(std::string("the sound server refused a recording: ") + pa_strerror(error));
    std::lock_guard lock(m_mutex);
    m_capture = std::jthread([stream, samples = std::move(samples)](std::stop_token stop) {
        std::vector<float> block(blockFrames);
        int error = 0;
        // A read returns after one block (0.1 s), so a stop request is seen within that time.
        while (!stop.stop_requested()) {
            if (pa_simple_read(stream, block.data(), block.size() * sizeof(float), &error) < 0) {
                Log::failure("recording", pa_strerror(error));
                break;
            }
            samples(block);
        }
        pa_simple_free(stream);
    });
}

void PulseAudioInput::stop()
{
    std::jthread capture;
    {
        std::lock_guard lock(m_mutex);
        capture.swap(m_capture);
    }
    // jthread's destructor asks the capture to stop and waits for it.
}

} // namespace quillmere
