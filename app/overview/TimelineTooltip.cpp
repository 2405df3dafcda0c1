#include "app/overview/TimelineTooltip.h"

#include "app/overview/ClockTime.h"
#include "app/overview/DayEntryList.h"
#include "app/overview/DurationText.h"

namespace quillmere {

namespace {

std::string withDuration(Instant start, Instant end, const std::string& endText, const TimeZone& zone)
{
    return formatClockTime(start, zone) + "\u2013" + endText + " \u00b7 " + formatDurationShort(end - start);
}

} // namespace

std::string TimelineTooltip::preview(std::string_view text)
{
    std::string result;
    int taken = 0;
    std::size_t position = 0;
    while (taken < 3 && position <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", position);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(position, end - position);
        if (!line.empty()) {
            if (taken > 0)
                result += '\n';
            result += line;
            ++taken;
        }
        // "\r\n" is one break.
        position = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return result;
}

std::vector<TimelineTooltip::Line> TimelineTooltip::lines(const TimelineLayout::Hit& hit, const TimelineLayout& layout,
                                                          const ActivityAggregator& aggregator,
                                                          const std::vector<DayNote>& visibleNotes, const TimeZone& zone)
{
    std::vector<Line> result;
    switch (hit.kind) {
    case TimelineLayout::Hit::Kind::span: {
        const MergedSpan& span = aggregator.merged()[layout.segments()[hit.index].merged];
        result.push_back({Style::heading, span.state.appName});
        if (span.state.title && !span.state.title->empty())
            result.push_back({Style::body, *span.state.title});
        if (span.state.url)
            result.push_back({Style::secondary, *span.state.url});
        result.push_back({Style::time, DayEntryList::timeRange(span.start, span.end, zone)});
        break;
    }
    case TimelineLayout::Hit::Kind::gap: {
        const DayGap& gap = aggregator.data().gaps[hit.index];
        result.push_back({Style::heading, TimelineLayout::gapLabel(gap.kind)});
        result.push_back({Style::time, withDuration(gap.start, gap.end, formatClockTime(gap.end, zone), zone)});
        break;
    }
    case TimelineLayout::Hit::Kind::meeting: {
        const DayMeeting& meeting = aggregator.data().meetings[hit.index];
        result.push_back({Style::heading, meeting.title});
        const std::string end = meeting.isOpen ? std::string("now") : formatClockTime(meeting.end, zone);
        result.push_back({Style::time, withDuration(meeting.start, meeting.end, end, zone)});
        if (std::string notes = preview(meeting.notes); !notes.empty())
            result.push_back({Style::monospacedNotes, std::move(notes)});
        break;
    }
    case TimelineLayout::Hit::Kind::note: {
        const DayNote& note = visibleNotes[hit.index];
        result.push_back({Style::noteHeading, "Note"});
        result.push_back({Style::time, formatClockTime(note.createdAt, zone) + "  " + DayEntryList::noteTitle(note)});
        if (std::string body = preview(note.body); !body.empty())
            result.push_back({Style::preview, std::move(body)});
        break;
    }
    }
    return result;
}

} // namespace quillmere
