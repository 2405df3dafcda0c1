#pragma once

#include <chrono>

namespace quillmere::PulseMicrophone {

// Whether the sound server (PULSE_SERVER, else the user's) offers a source to record from: one that is
// not the monitor of an output. Connects for this one question and waits at most `timeout`; any thread.
bool isReachable(std::chrono::milliseconds timeout);

} // namespace quillmere::PulseMicrophone
