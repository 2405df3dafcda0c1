#pragma once

#include "core/base/Time.h"
#include "core/capture/Analysis.h"
#include "core/capture/NewScreenshot.h"
#include "core/tracking/ForegroundState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere::test {

// A small screenshot row (10×10 on display 1, one hour east of UTC) of one window, as a test needs it
// when only its time, window, kind and path matter.
NewScreenshot smallShot(Instant takenAt, const std::optional<ForegroundState>& window,
                        ScreenshotKind kind = ScreenshotKind::periodic, const std::string& path = "shots/a.jpg");

// An analysis of a screenshot by model "m" for prompt "p".
Analysis analysisOf(std::int64_t screenshotId, Instant createdAt, const std::string& response);

} // namespace quillmere::test
