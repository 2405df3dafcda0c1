#pragma once

#include "app/overview/TimelineLayout.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// The lines of the timeline's tooltip for the item under the pointer. Every text is plain: the
// widget sets them as plain text, whatever a title or URL holds.
class TimelineTooltip {
public:
    enum class Style {
        heading,         // headline
        body,            // default font
        secondary,       // caption, secondary colour, one line truncated in the middle
        time,            // caption with monospaced digits
        preview,         // caption, secondary colour, at most three lines
        monospacedNotes, // caption in a monospaced design, secondary colour, at most three lines
        noteHeading,     // headline, yellow, with the note symbol
    };

    struct Line {
        Style style = Style::body;
        std::string text{};

        friend bool operator==(const Line&, const Line&) = default;
    };

    static std::vector<Line> lines(const TimelineLayout::Hit& hit, const TimelineLayout& layout,
                                   const ActivityAggregator& aggregator, const std::vector<DayNote>& visibleNotes,
                                   const TimeZone& zone);

    // The first three lines of a text that are not empty (a line of blanks counts), joined by line
    // breaks; empty when none is left.
    static std::string preview(std::string_view text);
};

} // namespace quillmere
