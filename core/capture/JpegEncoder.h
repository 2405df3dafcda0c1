#pragma once

#include "core/platform/Bitmap.h"

#include <string>

namespace quillmere {

// JPEG encoding of screenshots and of the connection test's picture (TurboJPEG, 4:2:0 chroma).
class JpegEncoder {
public:
    // The JPEG bytes of the image at a quality from 0 to 1 (clamped).
    // Fails with CaptureError encodingFailed.
    static std::string encode(const Bitmap& image, double quality);
};

} // namespace quillmere
