#pragma once

#include "core/base/Time.h"
#include "core/day/TimeTotal.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quillmere {

// A bar of application shares: one segment per listed application in the palette's colours, then
// one gray segment for the rest, side by side in proportion to their seconds.
class UsageBar {
public:
    struct Segment {
        Seconds seconds{0};
        // The palette colour's position; none for the gray of the rest.
        std::optional<std::size_t> paletteIndex{};
        double x = 0;
        double width = 0;

        friend bool operator==(const Segment&, const Segment&) = default;
    };

    UsageBar(const std::vector<TimeTotal>& apps, Seconds otherSeconds, double spacing);

    // The segments in a bar this wide. Seconds that add up to less than one second leave it partly empty.
    std::vector<Segment> layout(double width) const;

private:
    std::vector<Segment> m_segments;
    double m_spacing;
};

} // namespace quillmere
