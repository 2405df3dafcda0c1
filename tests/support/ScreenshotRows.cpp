#include "tests/support/ScreenshotRows.h"

namespace quillmere::test {

NewScreenshot smallShot(Instant takenAt, const std::optional<ForegroundState>& window, ScreenshotKind kind,
                        const std::string& path)
{
    return NewScreenshot{.takenAt = takenAt,
                         .tzOffset = 3600,
                         .displayId = 1,
                         .path = path,
                         .width = 10,
                         .height = 10,
                         .window = window,
                         .kind = kind,
                         .scope = ScreenshotScope::window};
}

Analysis analysisOf(std::int64_t screenshotId, Instant createdAt, const std::string& response)
{
    return Analysis{.screenshotId = screenshotId,
                    .createdAt = createdAt,
                    .model = "m",
                    .prompt = "p",
                    .response = response,
                    .durationMs = 1};
}

} // namespace quillmere::test
