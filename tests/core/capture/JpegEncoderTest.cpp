#include "core/capture/JpegEncoder.h"

#include "core/capture/CaptureError.h"
#include "tests/support/JpegDecoding.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillmere;

namespace {

void fill(Bitmap& image, int left, int width, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    for (int y = 0; y < image.height; ++y) {
        for (int x = left; x < left + width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 0x55; // the unused byte must not matter
        }
    }
}

void expectColourNear(const Bitmap& image, int x, int y, int r, int g, int b)
{
    const std::uint8_t* p = image.pixel(x, y);
    EXPECT_NEAR(p[0], r, 4) << "red at " << x << "," << y;
    EXPECT_NEAR(p[1], g, 4) << "green at " << x << "," << y;
    EXPECT_NEAR(p[2], b, 4) << "blue at " << x << "," << y;
}

TEST(JpegEncoder, encodesAnImageThatDecodesToItsSizeAndColours)
{
    Bitmap image(96, 40);
    fill(image, 0, 48, 200, 40, 90);
    fill(image, 48, 48, 20, 160, 240);

    const auto decoded = test::decodeJpeg(JpegEncoder::encode(image, 0.9));

    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 96);
    EXPECT_EQ(decoded->height, 40);
    expectColourNear(*decoded, 20, 20, 200, 40, 90);
    expectColourNear(*decoded, 75, 20, 20, 160, 240);
}

TEST(JpegEncoder, spendsFewerBytesAtALowerQuality)
{
    Bitmap image(128, 128);
    std::srand(7);
    for (auto& byte : image.pixels)
        byte = static_cast<std::uint8_t>(std::rand());

    EXPECT_LT(JpegEncoder::encode(image, 0.2).size() * 2, JpegEncoder::encode(image, 0.9).size());
}

TEST(JpegEncoder, failsWithEncodingFailedForAnEmptyImage)
{
    try {
        JpegEncoder::encode(Bitmap(0, 10), 0.7);
        FAIL() << "an empty image was encoded";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.kind(), CaptureError::Kind::encodingFailed);
        EXPECT_STREQ(error.what(), "JPEG encoding failed");
    }
}

} // namespace
