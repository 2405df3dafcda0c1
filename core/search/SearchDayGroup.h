#pragma once

#include "core/search/SearchHit.h"

#include <string>
#include <vector>

namespace quillmere {

// A run of neighbouring hits of one day.
struct SearchDayGroup {
    std::string dayKey{};
    std::vector<SearchHit> hits{};

    // The hits cut into runs of equal day keys, in order: a day that comes back after another day's
    // hits starts a second group of that day.
    static std::vector<SearchDayGroup> groups(const std::vector<SearchHit>& hits);

    friend bool operator==(const SearchDayGroup&, const SearchDayGroup&) = default;
};

} // namespace quillmere
