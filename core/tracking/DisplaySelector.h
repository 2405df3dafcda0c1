#pragma once

#include "core/platform/Rect.h"
#include "core/platform/Screen.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillmere {

// Chooses the display to capture whole: the one that shows most of the focused window.
// Window frames and screens share the X root coordinates, so no conversion between spaces is needed.
class DisplaySelector {
public:
    using Screen = quillmere::Screen;

    // The screen with the largest overlap with the window (the earlier one on equal overlap);
    // `fallback` without a window frame, without screens, or when the window overlaps none.
    static std::uint32_t select(const std::optional<Rect>& windowFrame, const std::vector<Screen>& screens,
                                std::uint32_t fallback);
    // The main display: the primary monitor, which the window system lists first; 0 without screens.
    static std::uint32_t mainDisplay(const std::vector<Screen>& screens);
};

} // namespace quillmere
