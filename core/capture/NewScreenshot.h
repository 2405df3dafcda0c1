#pragma once

#include "core/base/Time.h"
#include "core/capture/Screenshot.h"
#include "core/tracking/ForegroundState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere {

// What a capture hands to the screenshot store.
struct NewScreenshot {
    Instant takenAt;
    int tzOffset = 0; // local offset from UTC in seconds at takenAt
    std::uint32_t displayId = 0;
    std::string path; // the image, relative to the data folder
    int width = 0;
    int height = 0;
    std::optional<ForegroundState> window; // what was in front
    ScreenshotKind kind = ScreenshotKind::periodic;
    ScreenshotScope scope = ScreenshotScope::display;

    friend bool operator==(const NewScreenshot&, const NewScreenshot&) = default;
};

} // namespace quillmere
