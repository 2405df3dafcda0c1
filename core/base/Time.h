#pragma once

#include <chrono>
#include <cstdint>

namespace quillmere {

// Seconds as a floating-point count, and a wall-clock instant with fractional seconds.
using Seconds = std::chrono::duration<double>;
using Instant = std::chrono::time_point<std::chrono::system_clock, Seconds>;

// The instant `seconds` after 1970-01-01 00:00 UTC.
Instant instantFromEpochSeconds(double seconds);
double epochSeconds(Instant instant);

// Stored form of an instant: whole milliseconds since 1970, halves rounded away from zero.
std::int64_t epochMillis(Instant instant);
Instant instantFromEpochMillis(std::int64_t millis);

} // namespace quillmere
