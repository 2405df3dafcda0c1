#include "core/search/EpochMilliseconds.h"

#include <limits>

namespace quillmere {

std::int64_t epochMilliseconds(Instant instant)
{
    if (instant <= distantPast)
        return std::numeric_limits<std::int64_t>::min();
    if (instant >= distantFuture)
        return std::numeric_limits<std::int64_t>::max();
    return epochMillis(instant);
}

} // namespace quillmere
