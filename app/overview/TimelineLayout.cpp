#include "app/overview/TimelineLayout.h"

#include "app/overview/DayEntryList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillmere {

namespace {

constexpr DayGap::Kind gapKinds[] = {DayGap::Kind::idle, DayGap::Kind::locked, DayGap::Kind::asleep,
                                     DayGap::Kind::paused, DayGap::Kind::noData};
constexpr double titleWidth = 70;
constexpr double tolerancePoints = 3;

// The lane that draws an application: the first with members that holds it, else the "Other" lane.
std::optional<std::size_t> laneOf(std::string_view bundleId, const std::vector<TimelineLane>& lanes)
{
    for (std::size_t i = 0; i < lanes.size(); ++i)
        if (!lanes[i].isOther() && lanes[i].bundleIds.contains(bundleId))
            return i;
    for (std::size_t i = 0; i < lanes.size(); ++i)
        if (lanes[i].isOther())
            return i;
    return std::nullopt;
}

// 0 inside the interval, else the time to its nearer end.
double distance(Instant t, Instant start, Instant end)
{
    if (t < start)
        return (start - t).count();
    if (t > end)
        return (t - end).count();
    return 0;
}

InstantRange domainOf(const DayData& data, const std::vector<DayNote>& notes, const TimeZone& zone)
{
    std::optional<Instant> first;
    std::optional<Instant> last;
    const auto add = [&](Instant t) {
        first = first ? std::min(*first, t) : t;
        last = last ? std::max(*last, t) : t;
    };
    for (const DaySpan& span : data.spans) {
        add(span.start);
        add(span.end);
    }
    for (const DayScreenshot& screenshot : data.screenshots)
        add(screenshot.takenAt);
    for (const DayMeeting& meeting : data.meetings) {
        add(meeting.start);
        add(meeting.end);
    }
    for (const DayNote& note : notes)
        add(note.createdAt);
    if (!first)
        return data.range;

    Instant end = DayEntryList::hourStart(*last, zone) + Seconds(3600);
    if (end <= *first)
        end = *first + Seconds(3600);
    const InstantRange clamped{std::max(data.range.start, *first), std::min(data.range.end, end)};
    // Content outside the day cannot come from the day query; a valid axis all the same.
    return clamped.start < clamped.end ? clamped : data.range;
}

} // namespace

TimelineLayout::TimelineLayout(const ActivityAggregator& aggregator, const std::vector<DayNote>& visibleNotes,
                               const TimeZone& zone, double plotWidth)
    : m_aggregator(aggregator)
    , m_notes(visibleNotes)
    , m_zone(zone)
    , m_width(std::max(plotWidth, 1.0))
    , m_domain(domainOf(aggregator.data(), visibleNotes, zone))
    , m_secondsPerPoint((m_domain.end - m_domain.start).count() / m_width)
{
    const auto& lanes = aggregator.lanes();
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const std::optional<std::size_t> palette =
            lanes[i].isOther() ? std::nullopt : std::optional<std::size_t>(i % paletteSize);
        m_categories.push_back({Category::Kind::lane, i, DayGap::Kind::idle, lanes[i].name, palette});
    }
    for (DayGap::Kind kind : gapKinds)
        m_categories.push_back({Category::Kind::gap, 0, kind, gapLabel(kind), std::nullopt});

    const auto& merged = aggregator.merged();
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (merged[i].duration().count() < m_secondsPerPoint)
            continue;
        m_segments.push_back({i, laneOf(merged[i].state.bundleId, lanes), x(merged[i].start),
                              merged[i].duration().count() / m_secondsPerPoint});
    }

    if (!aggregator.data().meetings.empty())
        m_rows.push_back(Row::meetings);
    m_rows.push_back(Row::activity);
    m_rows.push_back(Row::screenshots);
}

std::optional<std::size_t> TimelineLayout::paletteIndex(std::string_view bundleId, const ActivityAggregator& aggregator)
{
    const auto& lanes = aggregator.lanes();
    for (std::size_t i = 0; i < lanes.size(); ++i)
        if (!lanes[i].isOther() && lanes[i].bundleIds.contains(bundleId))
            return i % paletteSize;
    return std::nullopt;
}

std::string TimelineLayout::gapLabel(DayGap::Kind kind)
{
    switch (kind) {
    case DayGap::Kind::idle:
        return "Idle";
    case DayGap::Kind::locked:
        return "Locked";
    case DayGap::Kind::asleep:
        return "Asleep";
    case DayGap::Kind::paused:
        return "Paused";
    case DayGap::Kind::noData:
        return "No data";
    }
    return "No data";
}

std::vector<Instant> TimelineLayout::hourMarks() const
{
    std::vector<Instant> marks;
    Instant hour = DayEntryList::hourStart(m_domain.start, m_zone);
    if (hour < m_domain.start)
        hour = DayEntryList::hourStart(hour + Seconds(3600 + 1), m_zone);
    while (hour <= m_domain.end) {
        marks.push_back(hour);
        hour = DayEntryList::hourStart(hour + Seconds(3600 + 1), m_zone);
    }
    return marks;
}

double TimelineLayout::x(Instant instant) const
{
    return (instant - m_domain.start).count() / m_secondsPerPoint;
}

Instant TimelineLayout::time(double x) const
{
    return m_domain.start + Seconds(x * m_secondsPerPoint);
}

std::optional<TimelineLayout::Row> TimelineLayout::row(double y) const
{
    if (y < 0 || y >= plotHeight)
        return std::nullopt;
    const double height = plotHeight / static_cast<double>(m_rows.size());
    return m_rows[std::min(m_rows.size() - 1, static_cast<std::size_t>(y / height))];
}

TimelineLayout::Bar TimelineLayout::band(Row row, double share) const
{
    const double height = plotHeight / static_cast<double>(m_rows.size());
    const auto position = std::find(m_rows.begin(), m_rows.end(), row) - m_rows.begin();
    const double top = height * static_cast<double>(position);
    return {0, top + height * (1 - share) / 2, m_width, height * share};
}

TimelineLayout::Bar TimelineLayout::meetingBar(const DayMeeting& meeting) const
{
    const Bar row = band(Row::meetings, 0.7);
    const double left = x(std::max(meeting.start, m_domain.start));
    const double right = x(std::min(meeting.end, m_domain.end));
    return {left, row.y, std::max(0.0, right - left), row.height};
}

bool TimelineLayout::showsTitle(const DayMeeting& meeting) const
{
    return meeting.duration().count() / std::max(m_secondsPerPoint, 1e-9) >= titleWidth;
}

std::optional<TimelineLayout::Hit> TimelineLayout::hitTest(double px, double py) const
{
    const Instant t = time(px);
    const double tolerance = tolerancePoints * m_secondsPerPoint;
    const std::optional<Row> pointerRow = row(py);
    const DayData& data = m_aggregator.data();

    if (pointerRow == Row::screenshots && !m_notes.empty()) {
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < m_notes.size(); ++i)
            if (std::abs((m_notes[i].createdAt - t).count()) < std::abs((m_notes[nearest].createdAt - t).count()))
                nearest = i;
        if (std::abs((m_notes[nearest].createdAt - t).count()) <= 3 * tolerance)
            return Hit{Hit::Kind::note, nearest};
    }
    if (pointerRow == Row::meetings) {
        std::optional<std::size_t> nearest;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < data.meetings.size(); ++i) {
            const double d = distance(t, data.meetings[i].start, data.meetings[i].end);
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        if (nearest && best <= tolerance)
            return Hit{Hit::Kind::meeting, *nearest};
        return std::nullopt;
    }

    std::optional<std::size_t> nearest;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const MergedSpan& span = m_aggregator.merged()[m_segments[i].merged];
        const double d = distance(t, span.start, span.end);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    if (nearest && best <= tolerance)
        return Hit{Hit::Kind::span, *nearest};
    for (std::size_t i = 0; i < data.gaps.size(); ++i)
        if (data.gaps[i].start <= t && t <= data.gaps[i].end)
            return Hit{Hit::Kind::gap, i};
    return std::nullopt;
}

TimelineLayout::Click TimelineLayout::click(double px, double py) const
{
    Click result;
    result.selectedTime = time(px);
    result.hit = hitTest(px, py);
    if (!result.hit)
        return result;
    if (result.hit->kind == Hit::Kind::meeting) {
        result.selection = OverviewSelection::meeting(m_aggregator.data().meetings[result.hit->index].id);
    } else if (result.hit->kind == Hit::Kind::note) {
        const DayNote& note = m_notes[result.hit->index];
        result.selection = OverviewSelection::note(note.id);
        result.selectedTime = note.createdAt;
    }
    return result;
}

std::pair<double, double> TimelineLayout::tooltipPosition(double pointerX, double pointerY, double layerWidth,
                                                          double layerHeight, double tooltipWidth, double tooltipHeight)
{
    constexpr double offset = 14;
    const double x = pointerX + offset + tooltipWidth <= layerWidth
        ? pointerX + offset + tooltipWidth / 2
        : std::max(pointerX - offset - tooltipWidth / 2, tooltipWidth / 2);
    const double y = std::clamp(pointerY, tooltipHeight / 2, std::max(layerHeight - tooltipHeight / 2, tooltipHeight / 2));
    return {x, y};
}

} // namespace quillmere
