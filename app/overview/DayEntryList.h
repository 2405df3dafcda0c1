#pragma once

#include "app/overview/OverviewSelection.h"
#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/day/ActivityAggregator.h"
#include "core/day/DayMeeting.h"
#include "core/day/DayNote.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// One row of the day's list: a merged span, a screenshot, a written note or a meeting.
struct DayEntry {
    // In the order the rows are collected; at one instant a later kind is listed first.
    enum class Kind { span, screenshot, note, meeting };

    Kind kind = Kind::span;
    std::size_t source = 0; // position in its list: merged spans, screenshots, visible notes or meetings
    std::int64_t recordId = 0;
    Instant date{};
    // The start of the clock hour the row opens with a header, when it is the first of its hour.
    std::optional<Instant> header{};

    // "span-7", "shot-42", "note-3", "meeting-9": the row's identity.
    std::string id() const;
    OverviewSelection selection() const;

    friend bool operator==(const DayEntry&, const DayEntry&) = default;
};

// The rows of the day's list, newest first, with clock-hour headers in the day's zone.
class DayEntryList {
public:
    // `visibleNotes`: the day's notes that are not empty. Gaps and web clips are not listed.
    DayEntryList(const ActivityAggregator& aggregator, const std::vector<DayNote>& visibleNotes, const TimeZone& zone);

    const std::vector<DayEntry>& entries() const { return m_entries; }

    // The start of the clock hour in the zone that holds an instant.
    static Instant hourStart(Instant instant, const TimeZone& zone);

    // The row to scroll to for a marked time: the selected item's row at exactly that time, else the
    // newest row not later than it, else the oldest row. Nothing without a time or without rows.
    std::optional<std::size_t> scrollTarget(std::optional<Instant> time,
                                            const std::optional<OverviewSelection>& selection) const;

    // The texts of the rows.
    // "10:00–10:45": start and end clock times joined by an en dash.
    static std::string timeRange(Instant start, Instant end, const TimeZone& zone);
    // "10:00–now · 45 min" for a running meeting, else "10:00–10:45 · 45 min".
    static std::string meetingTime(const DayMeeting& meeting, const TimeZone& zone);
    // The note's display title, "Untitled" when it has none.
    static std::string noteTitle(const DayNote& note);
    // True when a span's URL opens as a link: it parses and its scheme is exactly "http" or "https".
    static bool opensAsLink(std::string_view url);

private:
    std::vector<DayEntry> m_entries;
};

} // namespace quillmere
