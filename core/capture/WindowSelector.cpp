#include "core/capture/WindowSelector.h"

namespace quillmere {

std::optional<WindowSelector::Window> WindowSelector::frontmost(std::int32_t pid, const std::vector<Window>& windows)
{
    for (const Window& window : windows) {
        // Written so that a side that is not a number never qualifies.
        if (window.pid == pid && window.layer == 0 && window.alpha > 0 && window.bounds.width >= minimumSide
            && window.bounds.height >= minimumSide)
            return window;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> WindowSelector::frontmostWindow(std::int32_t pid, const std::vector<Window>& windows)
{
    const auto window = frontmost(pid, windows);
    return window ? std::optional(window->id) : std::nullopt;
}

} // namespace quillmere
