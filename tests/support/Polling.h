#pragma once

#include "core/base/Time.h"

#include <chrono>
#include <functional>

namespace quillmere::test {

// How long a test waits for something another thread or process does before it fails: generous,
// because CI runs on shared machines that may be very busy, yet short enough that a real failure
// does not hang the run. A wait ends as soon as its condition holds.
inline constexpr std::chrono::seconds patience{30};

// Checks `done` every few milliseconds until it holds or `timeout` has passed, and tells whether it held.
bool waitUntil(const std::function<bool()>& done, Seconds timeout = patience);

} // namespace quillmere::test
