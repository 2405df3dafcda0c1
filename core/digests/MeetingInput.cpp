#include "core/digests/MeetingInput.h"

#include "core/base/AppClock.h"
#include "core/base/DayRange.h"
#include "core/base/Sha256.h"
#include "core/base/Text.h"
#include "core/day/DayQuery.h"
#include "core/digests/LogBuilder.h"
#include "core/digests/MeetingOwnership.h"
#include "core/tracking/MeetingStore.h"

#include <algorithm>
#include <utility>

namespace quillmere {

namespace {

constexpr std::string_view none = "none";

std::string orNone(std::string text)
{
    return text.empty() ? std::string(none) : std::move(text);
}

// A calendar day of the zone, for formatting and for telling whether two instants share a date.
DayRange calendarDay(Instant at, const TimeZone& calendar)
{
    return DayRange::containing(at, 0, calendar);
}

} // namespace

std::optional<MeetingInput::Loaded> MeetingInput::load(std::int64_t meetingId, const std::shared_ptr<AppDatabase>& db,
                                                       const AppClock& clock, const PrivateRules& rules,
                                                       Seconds idleThreshold, const TimeZone& calendar)
{
    const std::optional<Meeting> row = MeetingStore(db).get(meetingId);
    if (!row)
        return std::nullopt;
    const Instant end = row->endedAt.value_or(std::max(row->startedAt, clock.now()));
    const InstantRange window{row->startedAt,
                              std::max(row->startedAt + Seconds(1.0), end + MeetingOwnership::gracePeriod)};
    const DayData data = DayQuery(db, clock).load(window, idleThreshold);

    const auto found = std::find_if(data.meetings.begin(), data.meetings.end(),
                                    [&](const DayMeeting& meeting) { return meeting.id == meetingId; });
    // A meeting of no length overlaps no window, so the day does not list it.
    const DayMeeting meeting = found != data.meetings.end()
        ? *found
        : DayMeeting{row->id, row->startedAt, end, !row->endedAt.has_value(), row->title, row->notes};
    return Loaded{meeting, build(meeting, data, rules, calendar)};
}

MeetingInput MeetingInput::build(const DayMeeting& meeting, const DayData& data, const PrivateRules& rules,
                                 const TimeZone& calendar)
{
    const auto owned = [&](Instant at) { return MeetingOwnership::owner(at, data.meetings) == meeting.id; };

    DayData during = data;
    during.spans.clear();
    for (DaySpan span : data.spans) {
        span.start = std::max(span.start, meeting.start);
        span.end = std::min(span.end, meeting.end);
        if (span.start < span.end)
            during.spans.push_back(std::move(span));
    }
    std::erase_if(during.screenshots, [&](const DayScreenshot& shot) {
        if (shot.isMarked())
            return !owned(shot.takenAt);
        return shot.takenAt < meeting.start || meeting.end < shot.takenAt;
    });
    std::erase_if(during.notes, [&](const DayNote& note) { return !owned(note.createdAt); });
    during.gaps.clear();
    during.meetings.clear();
    during.clips.clear();

    MeetingInput input;
    input.title = LogBuilder::collapsed(meeting.title);
    input.time = timeText(meeting.start, meeting.end, calendar);
    input.notes = orNone(Text::trimmed(meeting.notes));
    input.log = orNone(LogBuilder::build(during, rules, LogBuilder::minSpanSeconds, calendar, {}, {}, true));
    return input;
}

std::string MeetingInput::timeText(Instant start, Instant end, const TimeZone& calendar)
{
    const DayRange startDay = calendarDay(start, calendar);
    const bool sameDay = startDay.day() == calendarDay(end, calendar).day();
    return startDay.string(start, "EEE d MMM yyyy HH:mm") + "-"
        + startDay.string(end, sameDay ? "HH:mm" : "EEE d MMM HH:mm");
}

std::vector<PromptTemplate::Value> MeetingInput::values() const
{
    return {{"title", "Meeting", title}, {"time", "Time", time}, {"notes", "My notes", notes}, {"log", "Meeting log", log}};
}

std::string MeetingInput::fingerprint() const
{
    const char separator = '\x1f';
    return hexDigits(sha256(title + separator + time + separator + notes + separator + log));
}

} // namespace quillmere
