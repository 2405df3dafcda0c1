#pragma once

#include "core/base/Time.h"
#include "core/capture/Screenshot.h"
#include "core/tracking/ForegroundState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere {

// One screenshot of a day with the text of its latest analysis.
struct DayScreenshot {
    std::int64_t id = 0;
    Instant takenAt{};
    std::optional<std::string> path{}; // relative to the data folder; absent once retention removed the image
    std::optional<ForegroundState> window{};
    ScreenshotStatus status = ScreenshotStatus::pending;
    std::optional<std::string> lastError{};
    std::optional<std::string> analysis{}; // the response of the newest analysis
    ScreenshotKind kind = ScreenshotKind::periodic;
    std::optional<std::string> note{}; // the note of a marked moment

    bool isMarked() const { return kind == ScreenshotKind::marked; }

    friend bool operator==(const DayScreenshot&, const DayScreenshot&) = default;
};

} // namespace quillmere
