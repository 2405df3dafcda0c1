#include "core/day/RetentionCategory.h"

namespace quillmere {

std::string_view retentionCategoryText(RetentionCategory category)
{
    switch (category) {
    case RetentionCategory::screenshots:
        return "screenshots";
    case RetentionCategory::markedMoments:
        return "markedMoments";
    case RetentionCategory::summaryLogs:
        return "summaryLogs";
    }
    return "screenshots";
}

std::optional<RetentionCategory> retentionCategoryFromText(std::string_view text)
{
    for (RetentionCategory category : allRetentionCategories)
        if (retentionCategoryText(category) == text)
            return category;
    return std::nullopt;
}

std::int64_t Settings::*retentionDaysField(RetentionCategory category)
{
    switch (category) {
    case RetentionCategory::screenshots:
        return &Settings::retentionDays;
    case RetentionCategory::markedMoments:
        return &Settings::markedRetentionDays;
    case RetentionCategory::summaryLogs:
        return &Settings::summaryLogRetentionDays;
    }
    return &Settings::retentionDays;
}

} // namespace quillmere
