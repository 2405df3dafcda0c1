#pragma once

#include "app/overview/OverviewSelection.h"
#include "core/base/InstantRange.h"
#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/day/ActivityAggregator.h"
#include "core/day/DayGap.h"
#include "core/day/DayNote.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// The geometry of the day's timeline: a time axis over a plot of up to three rows (meetings,
// activity, screenshots with notes). Colours are keyed by lane position, never by a display name,
// so two applications of one name, or one named like a gap, keep their own colours.
class TimelineLayout {
public:
    static constexpr std::size_t paletteSize = 8;
    static constexpr double plotHeight = 90;

    enum class Row { meetings, activity, screenshots };

    // One entry of the colour scale and legend: a lane of the aggregator, or a kind of gap.
    struct Category {
        enum class Kind { lane, gap };
        Kind kind = Kind::lane;
        std::size_t lane = 0; // position in the aggregator's lanes
        DayGap::Kind gap = DayGap::Kind::idle;
        std::string label{};
        // The palette colour of a lane with members; none for "Other" and for gaps.
        std::optional<std::size_t> paletteIndex{};

        friend bool operator==(const Category&, const Category&) = default;
    };

    // A merged span wide enough to be drawn, with the lane that colours it.
    struct Segment {
        std::size_t merged = 0; // position in the aggregator's merged spans
        std::optional<std::size_t> lane{};
        double x = 0;
        double width = 0;
    };

    // A bar in plot coordinates.
    struct Bar {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };

    // What the pointer is over: a position in the segments, the day's gaps, meetings or visible notes.
    struct Hit {
        enum class Kind { span, gap, meeting, note };
        Kind kind = Kind::span;
        std::size_t index = 0;

        friend bool operator==(const Hit&, const Hit&) = default;
    };

    // What a click changes.
    struct Click {
        std::optional<Instant> selectedTime{};
        std::optional<OverviewSelection> selection{};
        std::optional<Hit> hit{};
    };

    // `plotWidth`: the width of the plot in points. The aggregator and notes must outlive the layout.
    TimelineLayout(const ActivityAggregator& aggregator, const std::vector<DayNote>& visibleNotes,
                   const TimeZone& zone, double plotWidth);

    // The palette position of an application: that of the first lane with members that holds it;
    // none (gray) for any other.
    static std::optional<std::size_t> paletteIndex(std::string_view bundleId, const ActivityAggregator& aggregator);
    // "Idle", "Locked", "Asleep", "Paused", "No data".
    static std::string gapLabel(DayGap::Kind kind);

    // From the first recorded instant to the end of the clock hour of the last, within the day; the
    // whole day when nothing was recorded.
    InstantRange xDomain() const { return m_domain; }
    double secondsPerPoint() const { return m_secondsPerPoint; }
    // The lanes in order, then the five gap kinds.
    const std::vector<Category>& categories() const { return m_categories; }
    const std::vector<Segment>& segments() const { return m_segments; }
    const std::vector<Row>& rows() const { return m_rows; }
    // The full hours of the domain, for the axis marks.
    std::vector<Instant> hourMarks() const;

    double x(Instant instant) const;
    Instant time(double x) const;
    std::optional<Row> row(double y) const;
    // The vertical band of a row's bars: `share` of the row's height, centred in it.
    Bar band(Row row, double share) const;
    // A meeting's bar, cut to the domain, and whether it is wide enough (70 points) for its title.
    Bar meetingBar(const DayMeeting& meeting) const;
    bool showsTitle(const DayMeeting& meeting) const;

    // The item under a point of the plot.
    std::optional<Hit> hitTest(double x, double y) const;
    Click click(double x, double y) const;

    // The tooltip's centre for a pointer in a layer of the given size: right of the pointer when it
    // fits, else left of it but inside the layer; vertically at the pointer, kept inside the layer.
    static std::pair<double, double> tooltipPosition(double pointerX, double pointerY, double layerWidth,
                                                     double layerHeight, double tooltipWidth, double tooltipHeight);

private:
    const ActivityAggregator& m_aggregator;
    const std::vector<DayNote>& m_notes;
    TimeZone m_zone;
    double m_width;
    InstantRange m_domain;
    double m_secondsPerPoint;
    std::vector<Category> m_categories;
    std::vector<Segment> m_segments;
    std::vector<Row> m_rows;
};

} // namespace quillmere
