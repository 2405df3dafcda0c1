#include "core/search/SearchDayGroup.h"

namespace quillmere {

std::vector<SearchDayGroup> SearchDayGroup::groups(const std::vector<SearchHit>& hits)
{
    std::vector<SearchDayGroup> out;
    for (const SearchHit& hit : hits) {
        if (out.empty() || out.back().dayKey != hit.dayKey)
            out.push_back(SearchDayGroup{hit.dayKey, {}});
        out.back().hits.push_back(hit);
    }
    return out;
}

} // namespace quillmere
