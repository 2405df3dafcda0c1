#pragma once

#include "core/platform/ApplicationWindowTitles.h"

#include <string>
#include <vector>

namespace quillmere::TeamsWindowTitles {

// The titles of the Teams client's windows: the meeting tracker's title source.
std::vector<std::string> current(ApplicationWindowTitles& windows);

} // namespace quillmere::TeamsWindowTitles
