#include "core/digests/MeetingOwnership.h"

#include "core/day/DayQuery.h"

#include <algorithm>
#include <tuple>

namespace quillmere::MeetingOwnership {

namespace {

// Gaps play no part in ownership; any threshold will do for the read.
constexpr Seconds loadIdleThreshold{300.0};

} // namespace

Instant graceEnd(const DayMeeting& meeting)
{
    return meeting.end + gracePeriod;
}

std::optional<std::int64_t> owner(Instant at, const std::vector<DayMeeting>& meetings)
{
    for (const DayMeeting& meeting : meetings)
        if (meeting.start <= at && at < meeting.end)
            return meeting.id;
    const DayMeeting* latest = nullptr;
    for (const DayMeeting& meeting : meetings) {
        if (!(meeting.end <= at && at < graceEnd(meeting)))
            continue;
        if (!latest
            || std::tie(latest->end, latest->start, latest->id) < std::tie(meeting.end, meeting.start, meeting.id))
            latest = &meeting;
    }
    if (!latest)
        return std::nullopt;
    return latest->id;
}

std::optional<DayMeeting> meetingOfNoteCreatedAt(const DayQuery& query, Instant at)
{
    const Instant justAfter = at + Seconds(1.0);
    std::vector<DayMeeting> meetings = query.load(InstantRange{at - gracePeriod, justAfter}, loadIdleThreshold).meetings;
    for (DayMeeting& meeting : meetings)
        if (meeting.isOpen)
            meeting.end = std::max(meeting.end, justAfter);
    const auto id = owner(at, meetings);
    if (!id)
        return std::nullopt;
    const auto found = std::find_if(meetings.begin(), meetings.end(), [&](const DayMeeting& m) { return m.id == *id; });
    return *found;
}

} // namespace quillmere::MeetingOwnership
