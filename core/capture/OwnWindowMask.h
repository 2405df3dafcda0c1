#pragma once

#include "core/platform/Bitmap.h"
#include "core/platform/WindowInfo.h"

#include <cstdint>
#include <vector>

namespace quillmere {

// Hides this application's windows in a screen image, which X11 cannot leave out when it reads the
// screen: what shows of each of them becomes flat grey. Parts covered by a window in front stay as
// they are, since they show that other window.
class OwnWindowMask {
public:
    static constexpr std::uint8_t grey = 128;

    // Pixels `from` to `to - 1` of row `y`.
    struct Span {
        int y = 0;
        int from = 0;
        int to = 0;
    };

    // `image` shows the root area whose top left corner is (originX, originY); `windows` are the on-screen
    // windows front to back. Paints the windows of `ownPid`.
    static void apply(Bitmap& image, int originX, int originY, const std::vector<WindowInfo>& windows,
                      std::int32_t ownPid);

    // What apply() paints in an image of `width` × `height`, by rows top to bottom, for painting the
    // rows one at a time with paintRow().
    static std::vector<Span> spans(int width, int height, int originX, int originY,
                                   const std::vector<WindowInfo>& windows, std::int32_t ownPid);
    // Paints the spans of row `y` over that row's pixels: every byte of them, so that the grey is the
    // same in any order of colours.
    static void paintRow(std::uint8_t* row, int y, const std::vector<Span>& spans);
};

} // namespace quillmere
