#pragma once

#include "core/platform/Bitmap.h"

namespace quillmere {

// Shrinks screenshots by area averaging: each output pixel is the mean of the source area it covers,
// partly covered source pixels counting by their share, rounded to the nearest level (halves up).
// Shares are whole numbers of small units, so every mean is exact while the units an output pixel
// spans, across times down, stay below 32768 (1920 × 1080 to 1500 × 844 spans 32 × 270); beyond that,
// float rounding may move a mean that lies just on a half by one level.
class Downscaler {
public:
    // An image of `width` × `height`, each between 1 and the source's side, with its unused byte 0;
    // the source's own size gives an unchanged copy. Fails with std::invalid_argument for another size,
    // an empty source or a side beyond 65535 pixels (the most X11 has).
    static Bitmap downscale(const Bitmap& source, int width, int height);
};

} // namespace quillmere
