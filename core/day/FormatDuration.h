#pragma once

#include "core/base/Time.h"

#include <string>

namespace quillmere {

// The short text of a duration in whole minutes: "<1m", "45m", "1h 5m", "25h 0m". A negative or
// non-finite duration reads "<1m".
std::string formatDuration(Seconds duration);

} // namespace quillmere
