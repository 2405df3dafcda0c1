#pragma once

#include "core/base/Time.h"

#include <functional>

namespace quillmere::test {

// For desktop tests, which wait on other processes: checks `done` every few milliseconds until it
// holds or `timeout` has passed, and tells whether it held.
bool waitUntil(const std::function<bool()>& done, Seconds timeout = Seconds(5));

} // namespace quillmere::test
