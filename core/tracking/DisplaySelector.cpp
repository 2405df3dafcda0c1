#include "core/tracking/DisplaySelector.h"

namespace quillmere {

std::uint32_t DisplaySelector::select(const std::optional<Rect>& windowFrame, const std::vector<Screen>& screens,
                                      std::uint32_t fallback)
{
    if (!windowFrame)
        return fallback;
    std::optional<std::uint32_t> best;
    double bestArea = 0;
    for (const Screen& screen : screens) {
        const double area = Rect::overlapArea(screen.frame, *windowFrame);
        if (area > bestArea) {
            best = screen.id;
            bestArea = area;
        }
    }
    return best.value_or(fallback);
}

std::uint32_t DisplaySelector::mainDisplay(const std::vector<Screen>& screens)
{
    return screens.empty() ? 0 : screens.front().id;
}

} // namespace quillmere
