#include "core/day/ActivityAggregator.h"

#include "core/base/UrlHost.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

namespace quillmere {

namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Sums per key in one pass; the order of first appearance breaks ties of equal time.
class Totals {
public:
    void add(std::string_view key, std::string_view name, Seconds seconds)
    {
        auto found = m_index.find(key);
        if (found == m_index.end()) {
            found = m_index.emplace(std::string(key), m_totals.size()).first;
            m_totals.push_back(TimeTotal{std::string(key), std::string(name), Seconds(0)});
        }
        m_totals[found->second].seconds += seconds;
    }

    std::vector<TimeTotal> largestFirst(std::size_t limit) &&
    {
        std::stable_sort(m_totals.begin(), m_totals.end(),
                         [](const TimeTotal& a, const TimeTotal& b) { return a.seconds > b.seconds; });
        if (m_totals.size() > limit)
            m_totals.resize(limit);
        return std::move(m_totals);
    }

private:
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> m_index;
    std::vector<TimeTotal> m_totals;
};

constexpr std::size_t everything = static_cast<std::size_t>(-1);

} // namespace

ActivityAggregator::ActivityAggregator(DayData data)
    : m_data(std::move(data))
    , m_merged(merge(m_data.spans, m_data.idleThreshold))
    , m_appTotals(appTotalsOf(m_data.spans))
{
    for (std::size_t i = 0; i < m_appTotals.size() && i < laneCount; ++i)
        m_lanes.push_back(TimelineLane{m_appTotals[i].name, {m_appTotals[i].id}});
    if (m_appTotals.size() > laneCount)
        m_lanes.push_back(TimelineLane{std::string(TimelineLane::otherName), {}});
}

ActivityAggregator::ActivityAggregator(DayData data, std::vector<DaySpan> spans)
    : ActivityAggregator([&] {
        data.spans = std::move(spans);
        return std::move(data);
    }())
{
}

std::vector<MergedSpan> ActivityAggregator::merge(const std::vector<DaySpan>& spans, Seconds maxGap)
{
    std::vector<MergedSpan> runs;
    for (const DaySpan& span : spans) {
        if (!runs.empty()) {
            MergedSpan& run = runs.back();
            if (span.state == run.state && span.start - run.end <= maxGap) {
                run.end = std::max(run.end, span.end);
                run.activeSeconds += span.duration();
                run.spanIds.push_back(span.id);
                continue;
            }
        }
        runs.push_back(MergedSpan{span.start, span.end, span.state, span.duration(), {span.id}});
    }
    return runs;
}

std::vector<TimeTotal> ActivityAggregator::appTotalsOf(const std::vector<DaySpan>& spans)
{
    Totals totals;
    for (const DaySpan& span : spans)
        totals.add(span.state.bundleId, span.state.appName, span.duration());
    return std::move(totals).largestFirst(everything);
}

std::optional<std::string> ActivityAggregator::domain(const std::optional<std::string>& url)
{
    if (!url)
        return std::nullopt;
    std::optional<std::string> host = urlHost(*url);
    if (!host || host->empty())
        return std::nullopt;
    if (host->starts_with("www."))
        host->erase(0, 4);
    return host;
}

bool ActivityAggregator::isBrowser(std::string_view bundleId)
{
    return bundleId == "com.apple.Safari" || bundleId == "com.google.Chrome" || bundleId == "com.brave.Browser";
}

Seconds ActivityAggregator::activeSeconds() const
{
    Seconds sum{0};
    for (const DaySpan& span : m_data.spans)
        sum += span.duration();
    return sum;
}

std::string ActivityAggregator::lane(std::string_view bundleId) const
{
    for (const TimelineLane& lane : m_lanes)
        if (lane.bundleIds.contains(bundleId))
            return lane.name;
    return std::string(TimelineLane::otherName);
}

std::vector<TimeTotal> ActivityAggregator::topTitles(std::string_view bundleId, std::size_t limit) const
{
    Totals totals;
    for (const DaySpan& span : m_data.spans) {
        if (span.state.bundleId != bundleId)
            continue;
        const std::string_view title =
            span.state.title && !span.state.title->empty() ? std::string_view(*span.state.title) : untitled;
        totals.add(title, title, span.duration());
    }
    return std::move(totals).largestFirst(limit);
}

std::vector<TimeTotal> ActivityAggregator::topDomains(std::string_view bundleId, std::size_t limit) const
{
    Totals totals;
    for (const DaySpan& span : m_data.spans) {
        if (span.state.bundleId != bundleId)
            continue;
        if (const auto found = domain(span.state.url))
            totals.add(*found, *found, span.duration());
    }
    return std::move(totals).largestFirst(limit);
}

} // namespace quillmere
