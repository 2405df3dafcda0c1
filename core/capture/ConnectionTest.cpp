#include "core/capture/ConnectionTest.h"

#include "core/capture/CaptureError.h"
#include "core/capture/JpegEncoder.h"
#include "core/llm/LLMClient.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace quillmere {

namespace {

struct Colour {
    double red;
    double green;
    double blue;
};

constexpr Colour white{1, 1, 1};
constexpr Colour red{0.9, 0.1, 0.1};
constexpr Colour blue{0.1, 0.2, 0.9};

std::uint8_t channel(double value)
{
    return static_cast<std::uint8_t>(std::lround(value * 255.0));
}

// Blends `colour` over the pixel by `coverage` (0 to 1), as an anti-aliased edge.
void paint(Bitmap& image, int x, int y, Colour colour, double coverage)
{
    std::uint8_t* p = image.pixel(x, y);
    const double source[3] = {colour.red * 255.0, colour.green * 255.0, colour.blue * 255.0};
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>(std::lround(source[c] * coverage + p[c] * (1.0 - coverage)));
}

void fillRect(Bitmap& image, int left, int top, int width, int height, Colour colour)
{
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = channel(colour.red);
            p[1] = channel(colour.green);
            p[2] = channel(colour.blue);
        }
    }
}

// The ellipse inscribed in the square, each pixel covered by the share of its 4 × 4 samples inside.
void fillCircle(Bitmap& image, int left, int top, int size, Colour colour)
{
    constexpr int samples = 4;
    const double radius = size / 2.0;
    const double centreX = left + radius;
    const double centreY = top + radius;
    for (int y = top; y < top + size; ++y) {
        for (int x = left; x < left + size; ++x) {
            int inside = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double dx = x + (sx + 0.5) / samples - centreX;
                    const double dy = y + (sy + 0.5) / samples - centreY;
                    inside += dx * dx + dy * dy <= radius * radius ? 1 : 0;
                }
            }
            if (inside > 0)
                paint(image, x, y, colour, static_cast<double>(inside) / (samples * samples));
        }
    }
}

bool isVisionError(const std::string& message)
{
    std::string lower = message;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"image", "mmproj", "multimodal", "vision"}) {
        if (lower.find(word) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

Bitmap ConnectionTest::testImage()
{
    // Drawn with the origin at the top left: both shapes sit 24 pixels from the top and the bottom
    // edge, so the picture is the same as one drawn from the bottom left.
    Bitmap image(256, 128);
    fillRect(image, 0, 0, 256, 128, white);
    fillCircle(image, 24, 24, 80, red);
    fillRect(image, 152, 24, 80, 80, blue);
    return image;
}

ConnectionTest::Report ConnectionTest::run(const LLMConfig& config, const LLMCompleting& client, std::stop_token stop)
{
    std::string jpeg;
    try {
        jpeg = JpegEncoder::encode(testImage(), 0.9);
    } catch (const CaptureError& error) {
        Report report;
        report.error = error.what();
        return report;
    }
    const LLMRequest request(std::nullopt, std::string(question), std::move(jpeg), 100, false, 0.2,
                             LLMClient::timeout);
    Report report;
    try {
        const LLMReply reply = client.complete(request, config, std::move(stop));
        report.reply = reply.text;
        report.duration = reply.duration;
    } catch (const LLMError& error) {
        report.error = error.message();
        if (isVisionError(error.message()))
            report.hint = std::string(visionHint);
    } catch (const LLMCancelled& cancelled) {
        report.error = cancelled.what();
    }
    return report;
}

} // namespace quillmere
