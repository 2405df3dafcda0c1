#include "app/settings/PaneChoices.h"

#include <algorithm>

namespace quillmere::PaneChoices {

std::vector<std::int64_t> choicesIncluding(const std::vector<std::int64_t>& choices, std::int64_t current)
{
    if (std::find(choices.begin(), choices.end(), current) != choices.end())
        return choices;
    std::vector<std::int64_t> result = choices;
    result.push_back(current);
    std::sort(result.begin(), result.end());
    return result;
}

std::string minutesText(std::int64_t seconds) { return std::to_string(seconds / 60) + " min"; }
std::string secondsText(std::int64_t seconds) { return std::to_string(seconds) + " s"; }
std::string pixelsText(std::int64_t pixels) { return std::to_string(pixels) + " px"; }

std::string periodText(RetentionCategory category, std::int64_t days)
{
    if (days <= 0)
        return "forever";
    if (category != RetentionCategory::screenshots) {
        switch (days) {
        case 30: return "1 month";
        case 90: return "3 months";
        case 180: return "6 months";
        case 365: return "12 months";
        default: break;
        }
    }
    return days == 1 ? "1 day" : std::to_string(days) + " days";
}

std::vector<std::int64_t> retentionChoices(RetentionCategory category)
{
    if (category == RetentionCategory::screenshots)
        return {7, 14, 30, 90, 0};
    return {30, 90, 180, 365, 0};
}

} // namespace quillmere::PaneChoices
