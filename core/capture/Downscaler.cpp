#include "core/capture/Downscaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quillmere {

namespace {

// The source pixels each output pixel covers along one side, with the covered lengths as weights.
// Lengths are whole numbers: with g the greatest common divisor of the two sides, an output pixel
// measures span = source / g units and a source pixel target / g units. Every output reads the same
// number of source pixels, some with weight 0, so that the loops over them run alike.
struct Axis {
    int taps = 0;                       // source pixels read per output: the most any output covers
    std::vector<int> first;             // per output: the first source pixel it reads
    std::vector<std::uint32_t> weights; // per output, one for each pixel it reads
    std::vector<float> floatWeights;    // the same as floats
    std::int64_t span = 1;              // what every output's weights add up to

    Axis(int source, int target)
    {
        const std::int64_t g = std::gcd(source, target);
        span = source / g;
        const std::int64_t pixel = target / g;
        const auto covered = [&](std::int64_t o) {
            return std::pair{o * span / pixel, (o * span + span - 1) / pixel};
        };
        for (std::int64_t o = 0; o < target; ++o) {
            const auto [low, high] = covered(o);
            taps = std::max(taps, static_cast<int>(high - low + 1));
        }
        first.reserve(static_cast<std::size_t>(target));
        weights.reserve(static_cast<std::size_t>(target) * static_cast<std::size_t>(taps));
        for (std::int64_t o = 0; o < target; ++o) {
            const std::int64_t start = o * span;
            const std::int64_t end = start + span;
            const std::int64_t from = std::min(covered(o).first, static_cast<std::int64_t>(source - taps));
            first.push_back(static_cast<int>(from));
            for (std::int64_t i = from; i < from + taps; ++i) {
                const std::int64_t overlap = std::min(end, (i + 1) * pixel) - std::max(start, i * pixel);
                weights.push_back(static_cast<std::uint32_t>(std::max<std::int64_t>(overlap, 0)));
            }
        }
        floatWeights.assign(weights.begin(), weights.end());
    }
};

// Each output value of one row: the weighted sum of the source values it covers, across the columns.
// All four bytes of a pixel alike, so that the compiler can treat a pixel as one vector of floats;
// a tap count known at compile time (`Taps`; 0: the axis's) lets it unroll the taps as well.
template <int Taps>
void sumAcross(const std::uint32_t* sums, const Axis& columns, float* out, int width)
{
    const int taps = Taps > 0 ? Taps : columns.taps;
    const int* first = columns.first.data();
    const float* weight = columns.floatWeights.data();
    for (int x = 0; x < width; ++x, out += Bitmap::bytesPerPixel) {
        const std::uint32_t* in = sums + static_cast<std::size_t>(first[x]) * Bitmap::bytesPerPixel;
        float pixel[Bitmap::bytesPerPixel] = {0, 0, 0, 0};
        for (int tap = 0; tap < taps; ++tap, ++weight, in += Bitmap::bytesPerPixel)
            for (int c = 0; c < Bitmap::bytesPerPixel; ++c)
                pixel[c] += *weight * static_cast<float>(static_cast<std::int32_t>(in[c]));
        std::memcpy(out, pixel, sizeof pixel);
    }
}

// Shrinking by up to a factor of about 5 reads 2 to 6 source pixels per output pixel.
void sumAcrossAnyTaps(const std::uint32_t* sums, const Axis& columns, float* out, int width)
{
    switch (columns.taps) {
    case 2: return sumAcross<2>(sums, columns, out, width);
    case 3: return sumAcross<3>(sums, columns, out, width);
    case 4: return sumAcross<4>(sums, columns, out, width);
    case 5: return sumAcross<5>(sums, columns, out, width);
    case 6: return sumAcross<6>(sums, columns, out, width);
    default: return sumAcross<0>(sums, columns, out, width);
    }
}

} // namespace

Bitmap Downscaler::downscale(const Bitmap& source, int width, int height)
{
    if (source.width < 1 || source.height < 1 || width < 1 || height < 1 || width > source.width
        || height > source.height || source.width > 0xFFFF || source.height > 0xFFFF)
        throw std::invalid_argument("a downscale needs a size between 1 pixel and the source's");
    if (width == source.width && height == source.height)
        return source;

    const Axis columns(source.width, width);
    const Axis rows(source.height, height);
    // A mean is sum / total rounded half up: floor((2 sum + total) / (2 total)), computed in floats.
    const float total = static_cast<float>(columns.span) * static_cast<float>(rows.span);
    const float twiceTotal = 2 * total;
    const std::size_t rowValues = static_cast<std::size_t>(source.width) * Bitmap::bytesPerPixel;
    const std::size_t outValues = static_cast<std::size_t>(width) * Bitmap::bytesPerPixel;
    std::vector<std::uint32_t> down(rowValues); // one output row's source rows, summed by their weights
    std::vector<float> across(outValues);       // those sums summed across by the columns' weights

    Bitmap result(width, height);
    std::uint32_t* sums = down.data();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* weight = rows.weights.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rows.taps);
        const std::uint8_t* in = source.pixel(0, rows.first[static_cast<std::size_t>(y)]);
        // A weight is at most a source pixel's length, the output side divided by a common divisor, so it
        // fits 16 bits; products of 16-bit values are what vector units multiply fastest.
        bool started = false;
        for (int tap = 0; tap < rows.taps; ++tap, in += rowValues) {
            const std::uint16_t w = static_cast<std::uint16_t>(weight[tap]);
            if (w == 0)
                continue;
            if (!started) {
                for (std::size_t k = 0; k < rowValues; ++k)
                    sums[k] = static_cast<std::uint32_t>(w) * static_cast<std::uint16_t>(in[k]);
                started = true;
            } else {
                for (std::size_t k = 0; k < rowValues; ++k)
                    sums[k] += static_cast<std::uint32_t>(w) * static_cast<std::uint16_t>(in[k]);
            }
        }
        sumAcrossAnyTaps(sums, columns, across.data(), width);
        std::uint8_t* out = result.pixel(0, y);
        for (std::size_t k = 0; k < outValues; ++k)
            out[k] = static_cast<std::uint8_t>(static_cast<std::int32_t>((2 * across[k] + total) / twiceTotal));
        for (std::size_t k = 3; k < outValues; k += Bitmap::bytesPerPixel)
            out[k] = 0;
    }
    return result;
}

} // namespace quillmere
