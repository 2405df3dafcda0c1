#pragma once

#include "core/platform/Screen.h"
#include "core/platform/WindowInfo.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillmere {

// What one screenshot takes: one window (and the display it lies mostly on), or a whole display
// (which one is chosen later with DisplaySelector).
struct CaptureTarget {
    enum class Kind { window, display };

    Kind kind = Kind::display;
    std::uint32_t window = 0;  // window targets only
    std::uint32_t display = 0; // window targets only

    static CaptureTarget ofWindow(std::uint32_t window, std::uint32_t display) { return {Kind::window, window, display}; }
    static CaptureTarget ofDisplay() { return {}; }

    // A window target only when window captures are wanted, this application is not in front, the window
    // overlaps a screen (the one with the largest overlap, the earlier on a tie) and, given
    // `minAreaFraction`, the whole window covers at least that share of that screen. Pure.
    static CaptureTarget choose(bool windowOnly, bool frontmostIsSelf, const std::optional<WindowInfo>& window,
                                const std::vector<Screen>& screens, std::optional<double> minAreaFraction);

    friend bool operator==(const CaptureTarget&, const CaptureTarget&) = default;
};

} // namespace quillmere
