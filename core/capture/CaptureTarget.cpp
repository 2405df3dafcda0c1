#include "core/capture/CaptureTarget.h"

#include "core/tracking/DisplaySelector.h"

#include <algorithm>

namespace quillmere {

CaptureTarget CaptureTarget::choose(bool windowOnly, bool frontmostIsSelf, const std::optional<WindowInfo>& window,
                                    const std::vector<Screen>& screens, std::optional<double> minAreaFraction)
{
    if (!windowOnly || frontmostIsSelf || !window || screens.empty())
        return ofDisplay();
    const std::uint32_t best = DisplaySelector::select(window->bounds, screens, 0);
    const auto screen = std::find_if(screens.begin(), screens.end(), [&](const Screen& s) { return s.id == best; });
    if (best == 0 || screen == screens.end())
        return ofDisplay();
    if (!minAreaFraction)
        return ofWindow(window->id, best);
    const double displayArea = screen->frame.area();
    if (!(displayArea > 0))
        return ofDisplay();
    const double share = window->bounds.area() / displayArea;
    // Written so that a share that is not a number gives the display.
    if (!(share >= *minAreaFraction))
        return ofDisplay();
    return ofWindow(window->id, best);
}

} // namespace quillmere
