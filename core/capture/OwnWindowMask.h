#pragma once

#include "core/platform/Bitmap.h"
#include "core/platform/WindowInfo.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillmere {

// Hides this application's windows in a screen image, which X11 cannot leave out when it reads the
// screen: what shows of each of them becomes flat grey. Parts covered by a window in front stay as
// they are, since they show that other window.
class OwnWindowMask {
public:
    static constexpr std::uint8_t grey = 128;

    // `image` shows the root area whose top left corner is (originX, originY); `windows` are the on-screen
    // windows front to back. Paints the windows of `ownPid` except `keep` (a window captured on purpose).
    static void apply(Bitmap& image, int originX, int originY, const std::vector<WindowInfo>& windows,
                      std::int32_t ownPid, std::optional<std::uint32_t> keep = std::nullopt);
};

} // namespace quillmere
