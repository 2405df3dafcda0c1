#include "core/search/SearchHit.h"

#include "core/search/OffsetZone.h"

namespace quillmere {

TimeZone SearchHit::timeZone(const TimeZone& currentZone) const
{
    return offsetZone(tzOffset, currentZone);
}

} // namespace quillmere
