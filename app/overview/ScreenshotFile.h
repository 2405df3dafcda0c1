#pragma once

#include "core/day/DayScreenshot.h"

#include <filesystem>
#include <optional>

namespace quillmere {

// The image file of a screenshot, to show or to open: only when the screenshot has a path, a data
// folder is given, the path stays inside that folder's "shots" or "marked" folder (symbolic links
// resolved) and a regular file is there.
std::optional<std::filesystem::path> screenshotFile(const DayScreenshot& shot,
                                                    const std::optional<std::filesystem::path>& dataDirectory);

} // namespace quillmere
