#include "app/overview/DayEntryList.h"

#include "app/overview/ClockTime.h"
#include "app/overview/DurationText.h"
#include "core/base/UrlHost.h"

#include <algorithm>
#include <cmath>

namespace quillmere {

std::string DayEntry::id() const
{
    static constexpr std::string_view prefixes[] = {"span-", "shot-", "note-", "meeting-"};
    return std::string(prefixes[static_cast<std::size_t>(kind)]) + std::to_string(recordId);
}

OverviewSelection DayEntry::selection() const
{
    switch (kind) {
    case Kind::span:
        return OverviewSelection::span(recordId);
    case Kind::screenshot:
        return OverviewSelection::screenshot(recordId);
    case Kind::note:
        return OverviewSelection::note(recordId);
    case Kind::meeting:
        return OverviewSelection::meeting(recordId);
    }
    return OverviewSelection::span(recordId);
}

DayEntryList::DayEntryList(const ActivityAggregator& aggregator, const std::vector<DayNote>& visibleNotes,
                           const TimeZone& zone)
{
    const DayData& data = aggregator.data();
    const auto& merged = aggregator.merged();
    m_entries.reserve(merged.size() + data.screenshots.size() + visibleNotes.size() + data.meetings.size());
    for (std::size_t i = 0; i < merged.size(); ++i)
        m_entries.push_back({DayEntry::Kind::span, i, merged[i].id(), merged[i].start});
    for (std::size_t i = 0; i < data.screenshots.size(); ++i)
        m_entries.push_back({DayEntry::Kind::screenshot, i, data.screenshots[i].id, data.screenshots[i].takenAt});
    for (std::size_t i = 0; i < visibleNotes.size(); ++i)
        m_entries.push_back({DayEntry::Kind::note, i, visibleNotes[i].id, visibleNotes[i].createdAt});
    for (std::size_t i = 0; i < data.meetings.size(); ++i)
        m_entries.push_back({DayEntry::Kind::meeting, i, data.meetings[i].id, data.meetings[i].start});

    // Newest first; at one instant the later-collected row first, so no two rows tie.
    std::reverse(m_entries.begin(), m_entries.end());
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const DayEntry& a, const DayEntry& b) { return a.date > b.date; });

    std::optional<Instant> previousHour;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Instant hour = hourStart(m_entries[i].date, zone);
        if (i == 0 || hour != previousHour)
            m_entries[i].header = hour;
        previousHour = hour;
    }
}

Instant DayEntryList::hourStart(Instant instant, const TimeZone& zone)
{
    const double offset = zone.offsetSeconds(instant);
    const double local = epochSeconds(instant) + offset;
    return instantFromEpochSeconds(std::floor(local / 3600) * 3600 - offset);
}

std::optional<std::size_t> DayEntryList::scrollTarget(std::optional<Instant> time,
                                                      const std::optional<OverviewSelection>& selection) const
{
    if (!time || m_entries.empty())
        return std::nullopt;
    if (selection) {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].date == *time && m_entries[i].selection() == *selection)
                return i;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].date <= *time)
            return i;
    return m_entries.size() - 1;
}

std::string DayEntryList::timeRange(Instant start, Instant end, const TimeZone& zone)
{
    return formatClockTime(start, zone) + "\u2013" + formatClockTime(end, zone);
}

std::string DayEntryList::meetingTime(const DayMeeting& meeting, const TimeZone& zone)
{
    const std::string end = meeting.isOpen ? std::string("now") : formatClockTime(meeting.end, zone);
    return formatClockTime(meeting.start, zone) + "\u2013" + end + " \u00b7 " + formatDurationShort(meeting.duration());
}

std::string DayEntryList::noteTitle(const DayNote& note)
{
    std::string title = note.displayTitle();
    return title.empty() ? std::string("Untitled") : title;
}

bool DayEntryList::opensAsLink(std::string_view url)
{
    if (!url.starts_with("http://") && !url.starts_with("https://"))
        return false;
    return urlHost(std::string(url)).has_value();
}

} // namespace quillmere
