#include "core/search/SearchCounts.h"

#include <array>
#include <string>
#include <unordered_set>

namespace quillmere {

SearchCounts::SearchCounts(const std::vector<SearchHit>& hitList)
    : hits(static_cast<int>(hitList.size()))
{
    std::unordered_set<std::string> dayKeys;
    std::array<int, allSearchKinds.size()> counts{};
    for (const SearchHit& hit : hitList) {
        dayKeys.insert(hit.dayKey);
        ++counts[static_cast<std::size_t>(hit.kind)];
    }
    days = static_cast<int>(dayKeys.size());
    for (SearchKind kind : allSearchKinds) {
        if (const int count = counts[static_cast<std::size_t>(kind)]; count > 0)
            perKind.emplace_back(kind, count);
    }
}

} // namespace quillmere
