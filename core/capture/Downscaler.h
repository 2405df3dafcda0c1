#pragma once

#include "core/capture/Bitmap.h"

namespace quillmere {

// Shrinks screenshots by area averaging: each output pixel is the mean of the source area it covers,
// partly covered source pixels counting by their share, rounded to the nearest level (halves up).
// The computation is exact: shares are whole numbers in units of 1/(source side × output side).
class Downscaler {
public:
    // An image of `width` × `height`, each between 1 and the source's side, with its unused byte 0;
    // the source's own size gives an unchanged copy.
    // Fails with std::invalid_argument for another size or an empty source.
    static Bitmap downscale(const Bitmap& source, int width, int height);
};

} // namespace quillmere
