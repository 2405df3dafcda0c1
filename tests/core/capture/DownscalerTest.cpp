#include "core/capture/Downscaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

using namespace quillmere;

namespace {

// A grey-level fixture: red carries the levels, green stays 0 and blue 255.
Bitmap levels(int width, int height, const std::vector<int>& red)
{
    Bitmap image(width, height);
    for (int i = 0; i < width * height; ++i) {
        std::uint8_t* p = image.pixel(i % width, i / width);
        p[0] = static_cast<std::uint8_t>(red[static_cast<std::size_t>(i)]);
        p[1] = 0;
        p[2] = 255;
        p[3] = 0x77;
    }
    return image;
}

struct Case {
    std::string name;
    int width, height;
    std::vector<int> source; // rows top to bottom
    int toWidth, toHeight;
    std::vector<int> expected;
};

TEST(Downscaler, averagesTheAreaEachOutputPixelCovers)
{
    const std::vector<Case> cases{
        {"two by two to one pixel", 2, 2, {10, 20, 30, 41}, 1, 1, {25}},
        {"pairs of a row", 4, 1, {0, 100, 200, 50}, 2, 1, {50, 125}},
        {"pairs of a column", 1, 4, {10, 20, 30, 40}, 1, 2, {15, 35}},
        {"a middle pixel shared in halves", 3, 1, {0, 90, 180}, 2, 1, {30, 150}},
        {"two and a half pixels each", 5, 1, {10, 20, 30, 40, 50}, 2, 1, {18, 42}},
        {"four to three", 4, 1, {0, 40, 80, 120}, 3, 1, {10, 60, 110}},
        {"nine pixels to one", 3, 3, {0, 10, 20, 30, 40, 50, 60, 70, 80}, 1, 1, {40}},
        {"nine pixels to four, shared both ways", 3, 3, {0, 30, 60, 90, 120, 150, 180, 210, 240}, 2, 2,
         {40, 80, 160, 200}},
        {"a half rounds up", 2, 1, {0, 1}, 1, 1, {1}},
        {"the top half rounds up to the top", 2, 1, {254, 255}, 1, 1, {255}},
        {"a third stays down", 3, 1, {0, 0, 1}, 1, 1, {0}},
        {"two thirds round up", 3, 1, {0, 1, 1}, 1, 1, {1}},
    };
    for (const Case& c : cases) {
        const Bitmap scaled = Downscaler::downscale(levels(c.width, c.height, c.source), c.toWidth, c.toHeight);
        ASSERT_EQ(scaled.width, c.toWidth) << c.name;
        ASSERT_EQ(scaled.height, c.toHeight) << c.name;
        for (int i = 0; i < c.toWidth * c.toHeight; ++i) {
            const std::uint8_t* p = scaled.pixel(i % c.toWidth, i / c.toWidth);
            EXPECT_EQ(p[0], c.expected[static_cast<std::size_t>(i)]) << c.name << ", pixel " << i;
            EXPECT_EQ(p[1], 0) << c.name;
            EXPECT_EQ(p[2], 255) << c.name;
        }
    }
}

TEST(Downscaler, averagesEachColourOnItsOwn)
{
    Bitmap image(2, 1);
    image.pixel(0, 0)[0] = 255;
    image.pixel(1, 0)[2] = 255;
    const Bitmap scaled = Downscaler::downscale(image, 1, 1);
    EXPECT_EQ(scaled.pixel(0, 0)[0], 128);
    EXPECT_EQ(scaled.pixel(0, 0)[1], 0);
    EXPECT_EQ(scaled.pixel(0, 0)[2], 128);
}

TEST(Downscaler, keepsAFlatColourFlatAtAnUnevenRatio)
{
    Bitmap image(1920, 1080);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 201;
        image.pixels[i + 1] = 13;
        image.pixels[i + 2] = 77;
    }
    const Bitmap scaled = Downscaler::downscale(image, 1500, 844);
    for (std::size_t i = 0; i < scaled.pixels.size(); i += 4) {
        ASSERT_EQ(scaled.pixels[i], 201) << i;
        ASSERT_EQ(scaled.pixels[i + 1], 13) << i;
        ASSERT_EQ(scaled.pixels[i + 2], 77) << i;
    }
}

// Area averaging as its definition reads, one output pixel at a time in 64-bit sums: with g the
// greatest common divisor of two sides, a source pixel is target / g units long, an output pixel source / g.
Bitmap referenceDownscale(const Bitmap& source, int width, int height)
{
    const std::int64_t gx = std::gcd(source.width, width), gy = std::gcd(source.height, height);
    const std::int64_t spanX = source.width / gx, pixelX = width / gx;
    const std::int64_t spanY = source.height / gy, pixelY = height / gy;
    const auto overlap = [](std::int64_t output, std::int64_t span, std::int64_t i, std::int64_t pixel) {
        return std::max<std::int64_t>(0, std::min((output + 1) * span, (i + 1) * pixel) - std::max(output * span, i * pixel));
    };
    const std::uint64_t total = static_cast<std::uint64_t>(spanX * spanY);
    Bitmap result(width, height);
    for (int oy = 0; oy < height; ++oy)
        for (int ox = 0; ox < width; ++ox)
            for (int c = 0; c < 3; ++c) {
                std::uint64_t sum = 0;
                for (std::int64_t sy = oy * spanY / pixelY; sy < source.height && sy * pixelY < (oy + 1) * spanY; ++sy)
                    for (std::int64_t sx = ox * spanX / pixelX; sx < source.width && sx * pixelX < (ox + 1) * spanX; ++sx)
                        sum += static_cast<std::uint64_t>(overlap(ox, spanX, sx, pixelX) * overlap(oy, spanY, sy, pixelY))
                            * source.pixel(static_cast<int>(sx), static_cast<int>(sy))[c];
                result.pixel(ox, oy)[c] = static_cast<std::uint8_t>((2 * sum + total) / (2 * total));
            }
    return result;
}

TEST(Downscaler, matchesTheDefinitionOnNoiseAtAwkwardSizes)
{
    struct Size {
        int width, height, toWidth, toHeight;
    };
    // Output pixels narrow and wide in source units, areas whose sums outgrow 32 bits, one output row or column,
    // output rows whose width is not a multiple of four.
    const std::vector<Size> sizes{
        {1920, 1080, 1500, 844}, {37, 23, 20, 9}, {7, 5, 3, 2},       {1917, 13, 1500, 7},
        {1000, 3, 1, 1},         {5, 1001, 4, 1}, {4099, 1031, 2, 1}, {601, 409, 600, 1},
        {45, 17, 23, 9},         {1919, 5, 1501, 3}, {13, 6, 6, 5},
    };
    std::mt19937 random(14);
    for (const Size& size : sizes) {
        Bitmap image(size.width, size.height);
        std::uniform_int_distribution<int> level(0, 255);
        for (std::uint8_t& byte : image.pixels)
            byte = static_cast<std::uint8_t>(level(random));
        const Bitmap scaled = Downscaler::downscale(image, size.toWidth, size.toHeight);
        const Bitmap expected = referenceDownscale(image, size.toWidth, size.toHeight);
        const std::string name = std::to_string(size.width) + " x " + std::to_string(size.height) + " to "
            + std::to_string(size.toWidth) + " x " + std::to_string(size.toHeight);
        ASSERT_EQ(scaled.width, size.toWidth) << name;
        ASSERT_EQ(scaled.height, size.toHeight) << name;
        EXPECT_TRUE(scaled.pixels == expected.pixels) << name;
    }
}

// Pixels as a screen stores them: each colour at its shift in a pixel's bytes read as a little-endian
// number, the spare byte holding noise.
std::vector<std::uint8_t> storedAs(const Bitmap& image, std::array<int, 3> shift, std::mt19937& random)
{
    std::vector<std::uint8_t> stored(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        std::uint32_t pixel = static_cast<std::uint32_t>(random());
        for (int c = 0; c < 3; ++c) {
            pixel &= ~(std::uint32_t{0xFF} << shift[static_cast<std::size_t>(c)]);
            pixel |= std::uint32_t{image.pixels[i + static_cast<std::size_t>(c)]} << shift[static_cast<std::size_t>(c)];
        }
        for (int b = 0; b < 4; ++b)
            stored[i + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(pixel >> (8 * b));
    }
    return stored;
}

// Every third row's first half as our windows: painted grey.
std::vector<OwnWindowMask::Span> greyFirstHalves(int width, int height)
{
    std::vector<OwnWindowMask::Span> spans;
    for (int y = 0; y < height; y += 3)
        spans.push_back({y, 0, width / 2});
    return spans;
}

TEST(Downscaler, shrinksLentPixelsInAnyLayoutAsTheConvertedAndPaintedImage)
{
    struct Layout {
        std::string name;
        std::array<int, 3> shift;
    };
    const std::vector<Layout> layouts{
        {"red first", {0, 8, 16}}, {"blue first", {16, 8, 0}}, {"spare byte first", {8, 16, 24}}};
    struct Size {
        int width, height, toWidth, toHeight;
    };
    // Columns spanning more source units than a byte weighs, fewer with rows of 23 (not a multiple of
    // four), tiny rows, and no shrink at all.
    const std::vector<Size> sizes{{241, 37, 190, 29}, {45, 17, 23, 9}, {7, 5, 3, 2}, {5, 4, 5, 4}, {640, 9, 500, 7}};
    std::mt19937 random(21);
    for (const Layout& layout : layouts)
        for (const Size& size : sizes) {
            Bitmap image(size.width, size.height);
            std::uniform_int_distribution<int> level(0, 255);
            for (std::uint8_t& byte : image.pixels)
                byte = static_cast<std::uint8_t>(level(random));
            const std::vector<std::uint8_t> stored = storedAs(image, layout.shift, random);
            const std::vector<std::uint8_t> lentBefore = stored;
            const ScreenGrabber::Pixels lent{stored.data(), size.width, size.height, layout.shift};
            const std::vector<OwnWindowMask::Span> grey = greyFirstHalves(size.width, size.height);
            const Bitmap scaled = Downscaler::downscale(lent, size.toWidth, size.toHeight, grey).value();

            Bitmap expected = image;
            for (int y = 0; y < expected.height; ++y)
                for (int x = 0; x < expected.width; ++x) {
                    std::uint8_t* pixel = expected.pixel(x, y);
                    if (y % 3 == 0 && x < size.width / 2)
                        std::fill_n(pixel, 3, OwnWindowMask::grey);
                    pixel[3] = 0;
                }
            if (size.toWidth != size.width || size.toHeight != size.height)
                expected = referenceDownscale(expected, size.toWidth, size.toHeight);
            const std::string name = layout.name + ", " + std::to_string(size.width) + " x "
                + std::to_string(size.height) + " to " + std::to_string(size.toWidth) + " x "
                + std::to_string(size.toHeight);
            ASSERT_EQ(scaled.width, size.toWidth) << name;
            ASSERT_EQ(scaled.height, size.toHeight) << name;
            EXPECT_TRUE(scaled.pixels == expected.pixels) << name;
            EXPECT_TRUE(stored == lentBefore) << name << ": the lent pixels were painted";
        }
}

TEST(Downscaler, endsWithoutAnImageOnceItsStopIsRequestedAndShrinksWholeWhileItIsNot)
{
    struct Size {
        int width, height, toWidth, toHeight;
    };
    // Each way of summing across (four taps, 16 and 32 bits), and no shrink at all.
    const std::vector<Size> sizes{{1920, 1080, 1500, 844}, {45, 17, 23, 9}, {640, 9, 500, 7}, {64, 40, 64, 40}};
    for (const Size& size : sizes) {
        const Bitmap image(size.width, size.height);
        const ScreenGrabber::Pixels lent{image.pixels.data(), size.width, size.height};
        const std::string name = std::to_string(size.width) + " to " + std::to_string(size.toWidth);
        std::stop_source quit;
        const auto whole = Downscaler::downscale(lent, size.toWidth, size.toHeight, {}, quit.get_token());
        ASSERT_TRUE(whole.has_value()) << name;
        EXPECT_EQ(whole->height, size.toHeight) << name;
        quit.request_stop();
        EXPECT_FALSE(Downscaler::downscale(lent, size.toWidth, size.toHeight, {}, quit.get_token()).has_value())
            << name;
    }
}

TEST(Downscaler, returnsTheImageUnchangedAtItsOwnSize)
{
    const Bitmap image = levels(3, 2, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(Downscaler::downscale(image, 3, 2).pixels, image.pixels);
}

TEST(Downscaler, neverEnlarges)
{
    const Bitmap image = levels(3, 2, {1, 2, 3, 4, 5, 6});
    EXPECT_THROW(Downscaler::downscale(image, 4, 2), std::invalid_argument);
    EXPECT_THROW(Downscaler::downscale(image, 3, 3), std::invalid_argument);
    EXPECT_THROW(Downscaler::downscale(image, 0, 1), std::invalid_argument);
    const ScreenGrabber::Pixels lent{image.pixels.data(), image.width, image.height};
    EXPECT_THROW(Downscaler::downscale(lent, 4, 2, {}), std::invalid_argument);
    EXPECT_THROW(Downscaler::downscale(lent, 3, 0, {}), std::invalid_argument);
}

} // namespace
