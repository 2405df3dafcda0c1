#pragma once

#include "core/platform/WindowInfo.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillmere {

// Picks a process's front window out of the on-screen window list (WindowSystem::onScreenWindows, front to back).
class WindowSelector {
public:
    using Window = WindowInfo;
    static constexpr double minimumSide = 40;

    // The first window of the process that is an ordinary window (layer 0), not transparent,
    // and at least 40 × 40 pixels.
    static std::optional<Window> frontmost(std::int32_t pid, const std::vector<Window>& windows);
    static std::optional<std::uint32_t> frontmostWindow(std::int32_t pid, const std::vector<Window>& windows);
};

} // namespace quillmere
