#include "core/capture/Downscaler.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace quillmere {

namespace {

// The source pixels each output pixel covers along one side, with the covered lengths as weights.
// Lengths are whole numbers: with g the greatest common divisor of the two sides, an output pixel
// measures span = source / g units and a source pixel target / g units.
struct Axis {
    std::vector<int> first;             // per output: the first source pixel it covers
    std::vector<std::size_t> taps;      // per output: where its weights start; one more entry at the end
    std::vector<std::uint32_t> weights; // per covered source pixel, in order
    std::int64_t span = 1;              // what every output's weights add up to

    Axis(int source, int target)
    {
        const std::int64_t g = std::gcd(source, target);
        span = source / g;
        const std::int64_t pixel = target / g;
        first.reserve(static_cast<std::size_t>(target));
        taps.reserve(static_cast<std::size_t>(target) + 1);
        for (std::int64_t o = 0; o < target; ++o) {
            const std::int64_t start = o * span;
            const std::int64_t end = start + span;
            std::int64_t i = start / pixel;
            first.push_back(static_cast<int>(i));
            taps.push_back(weights.size());
            for (; i * pixel < end; ++i)
                weights.push_back(static_cast<std::uint32_t>(std::min(end, (i + 1) * pixel) - std::max(start, i * pixel)));
        }
        taps.push_back(weights.size());
    }
};

// The mean's level: a whole-number sum times 1 / total, rounded half up. The sum is exact in a double,
// and the nudge outweighs the product's rounding error while staying below the distance 1 / (2 × total)
// of any other sum from a half.
std::uint8_t level(std::uint64_t sum, double reciprocal)
{
    return static_cast<std::uint8_t>(static_cast<double>(static_cast<std::int64_t>(sum)) * reciprocal + (0.5 + 1e-10));
}

} // namespace

Bitmap Downscaler::downscale(const Bitmap& source, int width, int height)
{
    if (source.width < 1 || source.height < 1 || width < 1 || height < 1 || width > source.width
        || height > source.height)
        throw std::invalid_argument("a downscale needs a size between 1 pixel and the source's");
    if (width == source.width && height == source.height)
        return source;

    const Axis columns(source.width, width);
    const Axis rows(source.height, height);
    const double reciprocal = 1.0 / (static_cast<double>(columns.span) * static_cast<double>(rows.span));
    const std::size_t rowValues = static_cast<std::size_t>(source.width) * Bitmap::bytesPerPixel;
    // One output row's source rows summed by their weights, every byte of a pixel alike.
    std::vector<std::uint32_t> sums(rowValues);

    Bitmap result(width, height);
    for (int y = 0; y < height; ++y) {
        const std::size_t begin = rows.taps[static_cast<std::size_t>(y)];
        const std::size_t end = rows.taps[static_cast<std::size_t>(y) + 1];
        const int firstRow = rows.first[static_cast<std::size_t>(y)];
        {
            const std::uint8_t* in = source.pixel(0, firstRow);
            const std::uint32_t weight = rows.weights[begin];
            for (std::size_t k = 0; k < rowValues; ++k)
                sums[k] = weight * in[k];
        }
        for (std::size_t tap = begin + 1; tap < end; ++tap) {
            const std::uint8_t* in = source.pixel(0, firstRow + static_cast<int>(tap - begin));
            const std::uint32_t weight = rows.weights[tap];
            for (std::size_t k = 0; k < rowValues; ++k)
                sums[k] += weight * in[k];
        }

        std::uint8_t* out = result.pixel(0, y);
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x, out += Bitmap::bytesPerPixel) {
            const std::uint32_t* in = sums.data() + static_cast<std::size_t>(columns.first[x]) * Bitmap::bytesPerPixel;
            std::uint64_t red = 0;
            std::uint64_t green = 0;
            std::uint64_t blue = 0;
            for (std::size_t tap = columns.taps[x]; tap < columns.taps[x + 1]; ++tap, in += Bitmap::bytesPerPixel) {
                const std::uint64_t weight = columns.weights[tap];
                red += weight * in[0];
                green += weight * in[1];
                blue += weight * in[2];
            }
            out[0] = level(red, reciprocal);
            out[1] = level(green, reciprocal);
            out[2] = level(blue, reciprocal);
        }
    }
    return result;
}

} // namespace quillmere
