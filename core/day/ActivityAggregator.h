#pragma once

#include "core/base/Time.h"
#include "core/day/DayData.h"
#include "core/day/DaySpan.h"
#include "core/day/MergedSpan.h"
#include "core/day/TimeTotal.h"
#include "core/day/TimelineLane.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// The figures of one loaded day: runs of one window merged into entries, the time per application,
// per window title or per web domain, and the rows of the timeline. A plain value; merged spans,
// application totals and lanes are computed once when it is built.
class ActivityAggregator {
public:
    static constexpr std::size_t laneCount = 8;
    static constexpr std::size_t topCount = 10;
    static constexpr std::string_view untitled = "Untitled";

    explicit ActivityAggregator(DayData data);
    // The same for the day with its spans replaced by `spans`.
    ActivityAggregator(DayData data, std::vector<DaySpan> spans);

    // One pass in order: a span joins the last run when its state equals the run's in all four fields
    // and it starts at most `maxGap` after the run's end (overlapping spans always join).
    static std::vector<MergedSpan> merge(const std::vector<DaySpan>& spans, Seconds maxGap);
    // The time per bundle id of the spans, largest first; equal times keep the order of first appearance,
    // and each application is named as its first span names it.
    static std::vector<TimeTotal> appTotalsOf(const std::vector<DaySpan>& spans);
    // The host of the URL without a leading "www."; nothing without a URL, a parse or a host.
    static std::optional<std::string> domain(const std::optional<std::string>& url);
    // True for the browsers whose page URLs are recorded.
    static bool isBrowser(std::string_view bundleId);

    const DayData& data() const { return m_data; }
    // The day's spans merged with the day's idle threshold as the gap.
    const std::vector<MergedSpan>& merged() const { return m_merged; }
    // Per bundle id, largest first; equal times keep the order of first appearance.
    const std::vector<TimeTotal>& appTotals() const { return m_appTotals; }
    // The first laneCount applications, and "Other" when there are more.
    const std::vector<TimelineLane>& lanes() const { return m_lanes; }

    // The day's spans added up (as cut to the day, before merging).
    Seconds activeSeconds() const;
    // The name of the lane that draws the application; "Other" for any without its own lane.
    std::string lane(std::string_view bundleId) const;
    // Per window title of the application ("Untitled" for none or empty), largest first, at most `limit`.
    std::vector<TimeTotal> topTitles(std::string_view bundleId, std::size_t limit) const;
    // Per web domain of the application's pages (spans without one left out), largest first, at most `limit`.
    std::vector<TimeTotal> topDomains(std::string_view bundleId, std::size_t limit) const;

private:
    DayData m_data;
    std::vector<MergedSpan> m_merged;
    std::vector<TimeTotal> m_appTotals;
    std::vector<TimelineLane> m_lanes;
};

} // namespace quillmere
