#include "core/day/DayData.h"

#include <algorithm>

namespace quillmere {

bool DayData::isEmpty() const
{
    return spans.empty() && screenshots.empty() && meetings.empty() && notes.empty() && clips.empty();
}

std::optional<Instant> DayData::lastActivity() const
{
    std::optional<Instant> last;
    if (!spans.empty())
        last = spans.back().end;
    if (!screenshots.empty())
        last = last ? std::max(*last, screenshots.back().takenAt) : screenshots.back().takenAt;
    return last;
}

} // namespace quillmere
