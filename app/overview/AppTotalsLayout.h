#pragma once

#include "core/base/Time.h"
#include "core/day/ActivityAggregator.h"
#include "core/day/TimeTotal.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// The bars of the apps page: every application and every detail row is measured against the
// day's longest application.
class AppTotalsLayout {
public:
    static constexpr std::size_t detailLimit = 10;
    static constexpr double minimumBarWidth = 2;

    // Where one application's time went: its top web domains for a browser, else its top titles.
    struct Details {
        bool isBrowser = false;
        std::vector<TimeTotal> rows{};
        // Shown instead of rows when there are none.
        std::string emptyText{};
    };

    // The aggregator must outlive the layout.
    explicit AppTotalsLayout(const ActivityAggregator& aggregator);

    // The longest application's seconds, never less than 1.
    Seconds maxSeconds() const { return m_maxSeconds; }
    // The share of the row's width a bar of this time fills.
    double fraction(Seconds seconds) const { return seconds / m_maxSeconds; }
    // The bar's width in a row this wide: at least two points.
    double barWidth(Seconds seconds, double available) const;
    Details details(std::string_view bundleId) const;

private:
    const ActivityAggregator& m_aggregator;
    Seconds m_maxSeconds;
};

} // namespace quillmere
