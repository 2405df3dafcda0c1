#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/capture/ScreenshotStore.h"
#include "core/day/RetentionCategory.h"
#include "core/day/RetentionPlan.h"

#include <cstdint>
#include <filesystem>

namespace quillmere {

// Deletes what has outlived its retention period: the images of analysed screenshots and marked
// moments (their rows, analyses and search texts stay; only the image path is cleared) and the day
// folders of model run logs. Planning and deleting are separate so the settings can show a plan
// before it runs. Keeps no state; runs on the caller's thread; database errors pass on.
class Retention {
public:
    static constexpr Seconds runInterval{86400};

    // `calendar` decides which calendar days the log folders' names fall on.
    Retention(ScreenshotStore screenshots, std::filesystem::path dataDirectory, TimeZone calendar);

    // Nothing when `days` is below 1. Images: done or skipped rows of the kind taken more than `days`
    // × 24 h before `now` that still have an image inside the data folder, by time then id. Logs:
    // the folders in "summary-runs" named by a real date ("yyyy-MM-dd") before the calendar day
    // `days` days before today, in name order.
    RetentionPlan plan(RetentionCategory category, std::int64_t days, Instant now);
    // Deletes the candidates in order and returns how many it deleted. An image is deleted only as a
    // regular file reached inside the data folder without symbolic links, and its row's path is
    // cleared once the file is gone (already gone counts too) and the row is still done or skipped.
    // An image whose deletion fails or is refused is logged ("Quillmere: retention could not delete "),
    // keeps the row's path for the next pass and is not counted. Every log folder of the plan is
    // counted: one already gone silently, one that could not be deleted with that log line.
    // Image folders left empty are removed afterwards.
    int execute(const RetentionPlan& plan);
    int run(RetentionCategory category, std::int64_t days, Instant now);

private:
    RetentionPlan planImages(RetentionCategory category, std::int64_t days, Instant now);
    RetentionPlan planLogs(std::int64_t days, Instant now) const;

    ScreenshotStore m_screenshots;
    std::filesystem::path m_dataDirectory;
    TimeZone m_calendar;
};

} // namespace quillmere
