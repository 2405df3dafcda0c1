#pragma once

#include "core/base/Time.h"

#include <cstdint>

namespace quillmere {

// The open ends of a search's time window: 0000-12-30 and 4001-01-01, both 00:00 UTC.
inline const Instant distantPast = instantFromEpochSeconds(-62135769600.0);
inline const Instant distantFuture = instantFromEpochSeconds(64092211200.0);

// An instant as the search binds it: whole milliseconds since 1970, halves away from zero; the distant
// past and anything before it give the smallest 64-bit integer, the distant future and anything after
// it the largest.
std::int64_t epochMilliseconds(Instant instant);

} // namespace quillmere
