#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillmere {

// An image in memory: 8-bit red, green, blue and one unused byte per pixel, rows top to bottom
// with no padding between them.
struct Bitmap {
    static constexpr int bytesPerPixel = 4;

    // A black image of that size.
    Bitmap(int width, int height);

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t* pixel(int x, int y) { return pixels.data() + offset(x, y); }
    const std::uint8_t* pixel(int x, int y) const { return pixels.data() + offset(x, y); }

private:
    std::size_t offset(int x, int y) const
    {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x))
            * bytesPerPixel;
    }
};

} // namespace quillmere
