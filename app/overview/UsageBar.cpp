#include "app/overview/UsageBar.h"

#include "app/overview/TimelineLayout.h"

#include <algorithm>

namespace quillmere {

UsageBar::UsageBar(const std::vector<TimeTotal>& apps, Seconds otherSeconds, double spacing)
    : m_spacing(spacing)
{
    for (std::size_t i = 0; i < apps.size(); ++i)
        m_segments.push_back({apps[i].seconds, i % TimelineLayout::paletteSize});
    if (otherSeconds > Seconds(0))
        m_segments.push_back({otherSeconds, std::nullopt});
}

std::vector<UsageBar::Segment> UsageBar::layout(double width) const
{
    Seconds total(0);
    for (const Segment& segment : m_segments)
        total += segment.seconds;
    total = std::max(total, Seconds(1));
    const double available = m_segments.empty()
        ? width
        : width - m_spacing * static_cast<double>(m_segments.size() - 1);

    std::vector<Segment> result = m_segments;
    double x = 0;
    for (Segment& segment : result) {
        const double share = segment.seconds / total * available;
        segment.x = x;
        segment.width = share > 0 ? share : 0;
        x += segment.width + m_spacing;
    }
    return result;
}

} // namespace quillmere
