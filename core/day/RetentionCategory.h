#pragma once

#include "core/settings/Settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillmere {

// What retention deletes, each with its own period in the settings.
enum class RetentionCategory {
    screenshots,   // "screenshots": images of periodic screenshots, Settings::retentionDays
    markedMoments, // "markedMoments": images of marked moments, Settings::markedRetentionDays
    summaryLogs,   // "summaryLogs": day folders of model run logs, Settings::summaryLogRetentionDays
};

inline constexpr std::array<RetentionCategory, 3> allRetentionCategories{
    RetentionCategory::screenshots, RetentionCategory::markedMoments, RetentionCategory::summaryLogs};

std::string_view retentionCategoryText(RetentionCategory category);
std::optional<RetentionCategory> retentionCategoryFromText(std::string_view text);
// The settings field that holds the category's period in days, for reading and writing.
std::int64_t Settings::*retentionDaysField(RetentionCategory category);

} // namespace quillmere
