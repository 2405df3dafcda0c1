#pragma once

#include "core/base/Time.h"
#include "core/day/DayMeeting.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillmere {

class DayQuery;

// Which meeting a note or marked moment belongs to: the one running when it was made, else one that
// ended less than the grace period before. Pure, except meetingOfNoteCreatedAt, which reads the day.
namespace MeetingOwnership {

inline constexpr Seconds gracePeriod{600.0};

// The meeting's end plus the grace period.
Instant graceEnd(const DayMeeting& meeting);

// The first meeting in list order with start ≤ at < end; else, among those with end ≤ at < graceEnd,
// the one that ended last (then started last, then has the larger id); else none.
std::optional<std::int64_t> owner(Instant at, const std::vector<DayMeeting>& meetings);

// The meeting a note created at that instant belongs to, an open meeting counting as running at that
// instant; one read of the day query. Database errors pass on unchanged.
std::optional<DayMeeting> meetingOfNoteCreatedAt(const DayQuery& query, Instant at);

} // namespace MeetingOwnership

} // namespace quillmere
