#pragma once

#include "core/search/SearchHit.h"
#include "core/search/SearchKind.h"

#include <utility>
#include <vector>

namespace quillmere {

// How many hits, on how many days, and of which kinds, as the search interface shows them.
struct SearchCounts {
    int hits = 0;
    int days = 0; // distinct day keys
    std::vector<std::pair<SearchKind, int>> perKind; // kinds with hits, in the order of allSearchKinds

    SearchCounts() = default;
    explicit SearchCounts(const std::vector<SearchHit>& hits);

    friend bool operator==(const SearchCounts&, const SearchCounts&) = default;
};

} // namespace quillmere
