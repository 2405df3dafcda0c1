#pragma once

#include "core/base/DayRange.h"
#include "core/base/Time.h"
#include "core/day/TimeTotal.h"

#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// One row of the overview's recent days.
struct RecentDay {
    DayRange day;
    Seconds activeSeconds{0};              // the day's spans added up
    std::vector<TimeTotal> apps{};         // the eight largest applications
    Seconds otherSeconds{0};               // every further application together
    std::optional<std::string> sentence{}; // the caption from the day's latest summary

    std::string id() const { return day.key(); }

    friend bool operator==(const RecentDay&, const RecentDay&) = default;
};

} // namespace quillmere
