#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace quillmere {

// One row of the timeline chart: a leading application, or "Other" for the rest.
struct TimelineLane {
    static constexpr std::string_view otherName = "Other";

    std::string name{};
    std::set<std::string, std::less<>> bundleIds{}; // empty for the "Other" lane

    bool isOther() const { return bundleIds.empty(); }

    friend bool operator==(const TimelineLane&, const TimelineLane&) = default;
};

} // namespace quillmere
