#include "app/overview/AppTotalsLayout.h"

#include <algorithm>

namespace quillmere {

AppTotalsLayout::AppTotalsLayout(const ActivityAggregator& aggregator)
    : m_aggregator(aggregator)
    , m_maxSeconds(std::max(aggregator.appTotals().empty() ? Seconds(1) : aggregator.appTotals().front().seconds,
                            Seconds(1)))
{
}

double AppTotalsLayout::barWidth(Seconds seconds, double available) const
{
    return std::max(minimumBarWidth, available * fraction(seconds));
}

AppTotalsLayout::Details AppTotalsLayout::details(std::string_view bundleId) const
{
    if (ActivityAggregator::isBrowser(bundleId))
        return {true, m_aggregator.topDomains(bundleId, detailLimit), "No URLs recorded"};
    return {false, m_aggregator.topTitles(bundleId, detailLimit), "No titles recorded"};
}

} // namespace quillmere
