#pragma once

#include "core/day/RetentionCategory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillmere::PaneChoices {

// The fixed choices unchanged when they hold `current`; else with `current` added and the whole list
// sorted ascending, so a stored value outside the list stays selectable and is never rewritten.
std::vector<std::int64_t> choicesIncluding(const std::vector<std::int64_t>& choices, std::int64_t current);

// "5 min": whole minutes (integer division).
std::string minutesText(std::int64_t seconds);
// "5 s".
std::string secondsText(std::int64_t seconds);
// "1500 px", no grouping.
std::string pixelsText(std::int64_t pixels);
// "forever" for 0 (and less); months for 30, 90, 180 and 365 of marked moments and summary logs;
// otherwise "1 day" or "<n> days".
std::string periodText(RetentionCategory category, std::int64_t days);
// The retention picker's fixed choices of a category.
std::vector<std::int64_t> retentionChoices(RetentionCategory category);

inline const std::vector<std::int64_t> idleChoices{60, 120, 180, 300, 600, 900, 1800};
inline const std::vector<std::int64_t> switchDelayChoices{2, 3, 5, 10, 15, 30};
inline const std::vector<std::int64_t> captureIntervalChoices{60, 120, 300, 600, 900, 1800};
inline const std::vector<std::int64_t> imageEdgeChoices{1000, 1280, 1500, 1920, 2560};

} // namespace quillmere::PaneChoices
