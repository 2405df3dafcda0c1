#include "core/platform/Bitmap.h"

#include <algorithm>

namespace quillmere {

Bitmap::Bitmap(int width, int height)
    : width(std::max(width, 0))
    , height(std::max(height, 0))
    , pixels(static_cast<std::size_t>(this->width) * static_cast<std::size_t>(this->height) * bytesPerPixel, 0)
{
}

} // namespace quillmere
