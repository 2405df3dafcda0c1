#pragma once

#include "core/capture/OwnWindowMask.h"
#include "core/platform/Bitmap.h"
#include "core/platform/ScreenGrabber.h"

#include <optional>
#include <stop_token>
#include <vector>

namespace quillmere {

// Shrinks screenshots by area averaging: each output pixel is the mean of the source area it covers,
// partly covered source pixels counting by their share, rounded to the nearest level (halves up).
// Shares are whole numbers of small units and the sums are integers, so every mean is exact.
class Downscaler {
public:
    // An image of `width` × `height`, each between 1 and the source's side, with its unused byte 0;
    // the source's own size gives an unchanged copy. Fails with std::invalid_argument for another size,
    // an empty source or a side beyond 65535 pixels (the most X11 has).
    static Bitmap downscale(const Bitmap& source, int width, int height);

    // The same of pixels a screen grabber lends, the pixels of `grey` (as OwnWindowMask::spans gives
    // them) read as OwnWindowMask::grey, with no converted or painted copy of the whole image. Nothing
    // once `stop` is requested: it looks every few rows, and ends there. Fails as above.
    static std::optional<Bitmap> downscale(const ScreenGrabber::Pixels& source, int width, int height,
                                           const std::vector<OwnWindowMask::Span>& grey,
                                           std::stop_token stop = {});
};

} // namespace quillmere
