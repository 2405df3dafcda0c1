#include "core/platform/Bitmap.h"

#include <algorithm>

namespace quillmere {

namespace {

std::size_t byteCount(int width, int height)
{
    return static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0))
        * Bitmap::bytesPerPixel;
}

} // namespace

Bitmap::Bitmap(int width, int height)
    : width(std::max(width, 0))
    , height(std::max(height, 0))
    , pixels(byteCount(width, height), 0)
{
}

Bitmap::Bitmap(int width, int height, Uninitialised)
    : width(std::max(width, 0))
    , height(std::max(height, 0))
    , pixels(byteCount(width, height))
{
}

Bitmap Bitmap::uninitialised(int width, int height)
{
    return Bitmap(width, height, Uninitialised{});
}

} // namespace quillmere
