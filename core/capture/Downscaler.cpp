#include "core/capture/Downscaler.h"

#include "core/base/Avx2Clones.h"

#include "core/capture/PairedColumnMeans.h"
#include "core/capture/ShuffledRowSums.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <type_traits>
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
    std::vector<std::uint16_t> weights; // per output, one for each pixel it reads; at most 65535 units
    std::uint64_t span = 1;             // what every output's weights add up to
    int sourceLength = 0;

    // At least `minTaps` source pixels per output.
    Axis(int source, int target, int minTaps = 1)
        : sourceLength(source)
    {
        const std::int64_t g = std::gcd(source, target);
        const std::int64_t outputLength = source / g;
        const std::int64_t pixel = target / g;
        span = static_cast<std::uint64_t>(outputLength);
        const auto covered = [&](std::int64_t o) {
            return std::pair{o * outputLength / pixel, (o * outputLength + outputLength - 1) / pixel};
        };
        taps = minTaps;
        for (std::int64_t o = 0; o < target; ++o) {
            const auto [low, high] = covered(o);
            taps = std::max(taps, static_cast<int>(high - low + 1));
        }
        first.reserve(static_cast<std::size_t>(target));
        weights.reserve(static_cast<std::size_t>(target) * static_cast<std::size_t>(taps));
        for (std::int64_t o = 0; o < target; ++o) {
            const std::int64_t start = o * outputLength;
            const std::int64_t end = start + outputLength;
            const std::int64_t from = std::min(covered(o).first, static_cast<std::int64_t>(source - taps));
            first.push_back(static_cast<int>(from));
            for (std::int64_t i = from; i < from + taps; ++i) {
                const std::int64_t overlap = std::min(end, (i + 1) * pixel) - std::max(start, i * pixel);
                weights.push_back(static_cast<std::uint16_t>(std::max<std::int64_t>(overlap, 0)));
            }
        }
    }

    // The weights each repeated for the colours of a pixel, for sums across whole pixels. The unused
    // byte weighs 0, so that its sums stay 0 and its mean comes out 0 with no pass of its own.
    std::vector<std::uint16_t> pixelWeights() const
    {
        std::vector<std::uint16_t> repeated;
        repeated.reserve(weights.size() * Bitmap::bytesPerPixel);
        for (const std::uint16_t weight : weights)
            repeated.insert(repeated.end(), {weight, weight, weight, 0});
        return repeated;
    }

    // The pixel weights of each run of `Group` outputs side by side, tap by tap, for one vector per run and tap.
    template <int Group>
    std::vector<std::uint16_t> groupedWeights() const
    {
        const std::vector<std::uint16_t> perPixel = pixelWeights();
        const std::size_t groups = first.size() / Group;
        const std::size_t tapCount = static_cast<std::size_t>(taps);
        std::vector<std::uint16_t> grouped;
        grouped.reserve(groups * tapCount * Group * Bitmap::bytesPerPixel);
        for (std::size_t g = 0; g < groups; ++g)
            for (std::size_t tap = 0; tap < tapCount; ++tap)
                for (std::size_t k = 0; k < Group; ++k) {
                    const auto pixel = perPixel.begin()
                        + static_cast<std::ptrdiff_t>(((g * Group + k) * tapCount + tap) * Bitmap::bytesPerPixel);
                    grouped.insert(grouped.end(), pixel, pixel + Bitmap::bytesPerPixel);
                }
        return grouped;
    }

    const std::uint16_t* weightsOf(int output) const
    {
        return weights.data() + static_cast<std::size_t>(output) * static_cast<std::size_t>(taps);
    }
};

// One source row summed across by the columns' weights: per output pixel and colour, at most
// 255 × the columns' span. The row comes widened to `Across` so that a pixel loads as one vector;
// all four bytes of a pixel alike, and a tap count known at compile time (`Taps`; 0: the axis's) lets
// the compiler unroll the taps as well.
template <typename Across, int Taps>
inline __attribute__((always_inline)) void sumAcross(const Across* row, const Axis& columns, const std::uint16_t* weight, Across* out, int width)
{
    const int taps = Taps > 0 ? Taps : columns.taps;
    const int* first = columns.first.data();
    for (int x = 0; x < width; ++x, out += Bitmap::bytesPerPixel) {
        const Across* in = row + static_cast<std::size_t>(first[x]) * Bitmap::bytesPerPixel;
        Across pixel[Bitmap::bytesPerPixel] = {0, 0, 0, 0};
        for (int tap = 0; tap < taps; ++tap, weight += Bitmap::bytesPerPixel, in += Bitmap::bytesPerPixel)
            for (int c = 0; c < Bitmap::bytesPerPixel; ++c)
                pixel[c] = static_cast<Across>(pixel[c] + static_cast<Across>(weight[c]) * in[c]);
        for (int c = 0; c < Bitmap::bytesPerPixel; ++c)
            out[c] = pixel[c];
    }
}

// Widens one source row into `row`, then sums it across. Shrinking by up to a factor of about 5 reads
// 2 to 6 source pixels per output pixel.
template <typename Across>
inline __attribute__((always_inline)) void sumAcrossAnyTaps(const std::uint8_t* source, Across* row, const Axis& columns, const std::uint16_t* weights,
                      Across* out, int width)
{
    for (std::size_t k = 0; k < static_cast<std::size_t>(columns.sourceLength) * Bitmap::bytesPerPixel; ++k)
        row[k] = source[k];
    switch (columns.taps) {
    case 2: return sumAcross<Across, 2>(row, columns, weights, out, width);
    case 3: return sumAcross<Across, 3>(row, columns, weights, out, width);
    case 4: return sumAcross<Across, 4>(row, columns, weights, out, width);
    case 5: return sumAcross<Across, 5>(row, columns, weights, out, width);
    case 6: return sumAcross<Across, 6>(row, columns, weights, out, width);
    default: return sumAcross<Across, 0>(row, columns, weights, out, width);
    }
}

// Four output pixels' sums across in 16-bit lanes, read straight from the source bytes: one vector
// multiply and add per tap for all four, where one pixel at a time fills a quarter of a vector.
constexpr int group = 4;
using GroupBytes = std::uint8_t __attribute__((vector_size(group * Bitmap::bytesPerPixel)));
using GroupPixels = std::uint32_t __attribute__((vector_size(group * Bitmap::bytesPerPixel)));
using GroupSums = std::uint16_t __attribute__((vector_size(group * Bitmap::bytesPerPixel * 2)));

template <int Taps>
inline __attribute__((always_inline)) void sumAcrossInGroups(const std::uint8_t* row, const Axis& columns,
                                                             const std::uint16_t* groupWeights,
                                                             const std::uint16_t* pixelWeights, std::uint16_t* out,
                                                             int width)
{
    const int taps = Taps > 0 ? Taps : columns.taps;
    const int* first = columns.first.data();
    const int groups = width / group;
    const auto pixelAt = [row](int x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, row + static_cast<std::size_t>(x) * Bitmap::bytesPerPixel, sizeof pixel);
        return pixel;
    };
    for (int g = 0; g < groups; ++g, first += group, out += group * Bitmap::bytesPerPixel) {
        GroupSums sums{};
        for (int tap = 0; tap < taps; ++tap, groupWeights += group * Bitmap::bytesPerPixel) {
            GroupSums weights;
            std::memcpy(&weights, groupWeights, sizeof weights);
            const GroupPixels pixels{pixelAt(first[0] + tap), pixelAt(first[1] + tap), pixelAt(first[2] + tap),
                                     pixelAt(first[3] + tap)};
            sums += __builtin_convertvector(reinterpret_cast<GroupBytes>(pixels), GroupSums) * weights;
        }
        std::memcpy(out, &sums, sizeof sums);
    }
    // The last few outputs one at a time.
    const std::uint16_t* weight =
        pixelWeights + static_cast<std::size_t>(groups) * group * taps * Bitmap::bytesPerPixel;
    for (int x = groups * group; x < width; ++x, ++first, out += Bitmap::bytesPerPixel) {
        const std::uint8_t* in = row + static_cast<std::size_t>(*first) * Bitmap::bytesPerPixel;
        std::uint16_t pixel[Bitmap::bytesPerPixel] = {0, 0, 0, 0};
        for (int tap = 0; tap < taps; ++tap, weight += Bitmap::bytesPerPixel, in += Bitmap::bytesPerPixel)
            for (int c = 0; c < Bitmap::bytesPerPixel; ++c)
                pixel[c] = static_cast<std::uint16_t>(pixel[c] + weight[c] * in[c]);
        std::memcpy(out, pixel, sizeof pixel);
    }
}

inline __attribute__((always_inline)) void sumAcrossInGroupsAnyTaps(const std::uint8_t* row, const Axis& columns,
                                                                    const std::uint16_t* groupWeights,
                                                                    const std::uint16_t* pixelWeights,
                                                                    std::uint16_t* out, int width)
{
    switch (columns.taps) {
    case 2: return sumAcrossInGroups<2>(row, columns, groupWeights, pixelWeights, out, width);
    case 3: return sumAcrossInGroups<3>(row, columns, groupWeights, pixelWeights, out, width);
    case 4: return sumAcrossInGroups<4>(row, columns, groupWeights, pixelWeights, out, width);
    case 5: return sumAcrossInGroups<5>(row, columns, groupWeights, pixelWeights, out, width);
    case 6: return sumAcrossInGroups<6>(row, columns, groupWeights, pixelWeights, out, width);
    default: return sumAcrossInGroups<0>(row, columns, groupWeights, pixelWeights, out, width);
    }
}

// The sums across of rows in Bitmap's order, for any shrink: `Across` wide enough for 255 × the columns' span.
template <typename Across>
class WeightedAcross {
public:
    explicit WeightedAcross(const Axis& columns)
        : m_columns(columns)
        , m_pixelWeights(columns.pixelWeights())
        , m_groupWeights(inGroups ? columns.groupedWeights<group>() : std::vector<std::uint16_t>())
        , m_widened(inGroups ? 0 : static_cast<std::size_t>(columns.sourceLength) * Bitmap::bytesPerPixel)
    {
    }

    // Built twice, as the shrink's means are.
    QUILLMERE_AVX2_CLONES void operator()(const std::uint8_t* row, Across* out)
    {
        const int width = static_cast<int>(m_columns.first.size());
        if constexpr (inGroups)
            sumAcrossInGroupsAnyTaps(row, m_columns, m_groupWeights.data(), m_pixelWeights.data(), out, width);
        else
            sumAcrossAnyTaps(row, m_widened.data(), m_columns, m_pixelWeights.data(), out, width);
    }

private:
    static constexpr bool inGroups = std::is_same_v<Across, std::uint16_t>;
    const Axis& m_columns;
    std::vector<std::uint16_t> m_pixelWeights;
    std::vector<std::uint16_t> m_groupWeights;
    std::vector<Across> m_widened;
};

// The means of one output row from the sums across of the rows it reads, for any shrink: summed down
// in `Down`, wide enough for 255 × both spans (the narrower, the more values a vector holds). Built
// twice, the wider vectors chosen when the processor has them.
template <typename Across, typename Down>
class MeansDown {
public:
    MeansDown(std::uint64_t columnSpan, const Axis& rows, std::size_t count)
        : m_total(columnSpan * rows.span)
        , m_reciprocal(1.0 / static_cast<double>(2 * m_total))
        , m_sums(count)
    {
    }

    QUILLMERE_AVX2_CLONES void average(const Across* const* rows, const std::uint16_t* weights, int count,
                                       std::uint8_t* out)
    {
        Down* sums = m_sums.data();
        const std::size_t values = m_sums.size();
        for (std::size_t k = 0; k < values; ++k)
            sums[k] = weights[0] * static_cast<Down>(rows[0][k]);
        for (int r = 1; r < count; ++r) {
            const Down w = weights[r];
            const Across* in = rows[r];
            for (std::size_t k = 0; k < values; ++k)
                sums[k] += w * static_cast<Down>(in[k]);
        }
        // A mean is sum / total rounded half up: floor((2 sum + total) / (2 total)).
        if constexpr (sizeof(Down) == sizeof(std::uint32_t)) {
            // With 2 sum + total below 2^31 that is exact in doubles as floor((2 sum + total + 1/2) × (1 / (2 total))):
            // the exact quotient lies at least 1 / (4 total) from a whole number (above 2^-25), and the product
            // errs by less than 2^-43.
            const std::int32_t bias = static_cast<std::int32_t>(m_total);
            for (std::size_t k = 0; k < values; ++k) {
                const std::int32_t twice = 2 * static_cast<std::int32_t>(sums[k]) + bias;
                const double mean = (static_cast<double>(twice) + 0.5) * m_reciprocal;
                out[k] = static_cast<std::uint8_t>(static_cast<std::int32_t>(mean));
            }
        } else {
            for (std::size_t k = 0; k < values; ++k)
                out[k] = static_cast<std::uint8_t>((2 * sums[k] + m_total) / (2 * m_total));
        }
    }

private:
    std::uint64_t m_total;
    double m_reciprocal;
    std::vector<Down> m_sums;
};

// Output rows between two looks at the stop: a look is one atomic read beside a band's thousands of
// pixels, and a stop ends the shrink within a small part of its work.
constexpr int rowsBetweenStopChecks = 8;

// The whole shrink: `sumAcross(r, out)` puts source row r's sums across in `out`, and
// `means.average(rows, weights, count, out)` one output row's means of the `count` rows it reads.
// False when it ended early, at a band of rows, because `stop` was requested.
template <typename Across, typename SumAcross, typename Means>
bool shrink(SumAcross& sumAcross, const Axis& rows, Bitmap& result, Means& means, const std::stop_token& stop)
{
    const std::size_t outValues = static_cast<std::size_t>(result.width) * Bitmap::bytesPerPixel;
    // The rows summed across that the current output row reads, row r in slot r % taps: the rows an
    // output reads follow on from each other and move only forwards, so each is summed once.
    const std::size_t slots = static_cast<std::size_t>(rows.taps);
    std::vector<Across> across(slots * outValues);
    std::vector<int> rowInSlot(slots, -1);
    std::vector<const Across*> read(slots);
    std::vector<std::uint16_t> readWeights(slots);
    for (int y = 0; y < result.height; ++y) {
        if (y % rowsBetweenStopChecks == 0 && stop.stop_requested())
            return false;
        const std::uint16_t* weight = rows.weightsOf(y);
        int count = 0;
        for (int tap = 0; tap < rows.taps; ++tap) {
            if (weight[tap] == 0)
                continue;
            const int r = rows.first[static_cast<std::size_t>(y)] + tap;
            const std::size_t slot = static_cast<std::size_t>(r) % slots;
            Across* in = across.data() + slot * outValues;
            if (rowInSlot[slot] != r) {
                sumAcross(r, in);
                rowInSlot[slot] = r;
            }
            read[static_cast<std::size_t>(count)] = in;
            readWeights[static_cast<std::size_t>(count)] = weight[tap];
            ++count;
        }
        means.average(read.data(), readWeights.data(), count, result.pixel(0, y));
    }
    return true;
}

// A sum across is at most 255 × the columns' span, a sum down 255 × both spans; a signed 32-bit
// number holds 2 × that sum + both spans with room to spare while both spans make at most 2^32 / 1023.
constexpr std::uint64_t maxAcross16 = std::numeric_limits<std::uint16_t>::max() / 255;
constexpr std::uint64_t maxDown32 = std::numeric_limits<std::uint32_t>::max() / 1023;

// The paired means' form of average(), for the rows' sums across in 16 bits.
class PairedMeansDown {
public:
    PairedMeansDown(const PairedColumnMeans& means, std::size_t count)
        : m_means(means)
        , m_count(count)
    {
    }

    void average(const std::uint16_t* const* rows, const std::uint16_t* weights, int count, std::uint8_t* out) const
    {
        std::array<const std::uint16_t*, PairedColumnMeans::rowsAtMost> used{};
        std::array<std::uint16_t, PairedColumnMeans::rowsAtMost> usedWeights{};
        for (int r = 0; r < PairedColumnMeans::rowsAtMost; ++r) {
            used[static_cast<std::size_t>(r)] = rows[r < count ? r : 0];
            usedWeights[static_cast<std::size_t>(r)] = r < count ? weights[r] : 0;
        }
        m_means.average(used, usedWeights, out, m_count);
    }

private:
    const PairedColumnMeans& m_means;
    std::size_t m_count;
};

template <typename Across, typename SumAcross>
bool shrinkDown(SumAcross& sumAcross, const Axis& columns, const Axis& rows, Bitmap& result,
                const std::stop_token& stop)
{
    const std::size_t values = static_cast<std::size_t>(result.width) * Bitmap::bytesPerPixel;
    if constexpr (std::is_same_v<Across, std::uint16_t>) {
        const std::uint16_t largest = *std::max_element(rows.weights.begin(), rows.weights.end());
        const auto paired = rows.taps <= PairedColumnMeans::rowsAtMost
            ? PairedColumnMeans::make(columns.span, rows.span, largest)
            : std::nullopt;
        if (paired) {
            PairedMeansDown means(*paired, values);
            return shrink<Across>(sumAcross, rows, result, means, stop);
        }
    }
    if (columns.span * rows.span > maxDown32) {
        MeansDown<Across, std::uint64_t> means(columns.span, rows, values);
        return shrink<Across>(sumAcross, rows, result, means, stop);
    }
    MeansDown<Across, std::uint32_t> means(columns.span, rows, values);
    return shrink<Across>(sumAcross, rows, result, means, stop);
}

void checkSizes(int sourceWidth, int sourceHeight, int width, int height)
{
    if (sourceWidth < 1 || sourceHeight < 1 || width < 1 || height < 1 || width > sourceWidth || height > sourceHeight
        || sourceWidth > 0xFFFF || sourceHeight > 0xFFFF)
        throw std::invalid_argument("a downscale needs a size between 1 pixel and the source's");
}

// The shrink of a source `sourceWidth` pixels wide. Where the processor and the shrink allow it, rows
// are summed across as `sourceRow(r)` gives them, with red, green and blue at `colourBytes`; otherwise
// as `bitmapRow(r)` gives them in Bitmap's order. Each row is asked for once. Nothing once `stop` is
// requested.
template <typename SourceRow, typename BitmapRow>
std::optional<Bitmap> shrinkRows(int sourceWidth, int sourceHeight, int width, int height,
                                 std::optional<std::array<int, 3>> colourBytes, const SourceRow& sourceRow,
                                 const BitmapRow& bitmapRow, const std::stop_token& stop)
{
    const Axis rows(sourceHeight, height);
    Bitmap result = Bitmap::uninitialised(width, height);
    constexpr int shuffledTaps = 4;
    if (colourBytes && sourceWidth >= shuffledTaps) {
        // Four taps exactly when no output covers more than four source pixels.
        const Axis four(sourceWidth, width, shuffledTaps);
        if (four.taps == shuffledTaps)
            if (auto shuffled = ShuffledRowSums::make(four.first, four.weights, *colourBytes)) {
                auto sumAcross = [&](int r, std::uint16_t* out) { shuffled->sum(sourceRow(r), out); };
                if (!shrinkDown<std::uint16_t>(sumAcross, four, rows, result, stop))
                    return std::nullopt;
                return result;
            }
    }
    const Axis columns(sourceWidth, width);
    bool done = false;
    if (columns.span > maxAcross16) {
        WeightedAcross<std::uint32_t> across(columns);
        auto sumAcross = [&](int r, std::uint32_t* out) { across(bitmapRow(r), out); };
        done = shrinkDown<std::uint32_t>(sumAcross, columns, rows, result, stop);
    } else {
        WeightedAcross<std::uint16_t> across(columns);
        auto sumAcross = [&](int r, std::uint16_t* out) { across(bitmapRow(r), out); };
        done = shrinkDown<std::uint16_t>(sumAcross, columns, rows, result, stop);
    }
    if (!done)
        return std::nullopt;
    return result;
}

// Where red, green and blue lie in a pixel's bytes (read as a little-endian number), when each fills a
// byte of its own.
std::optional<std::array<int, 3>> colourBytesOf(std::array<int, 3> shift)
{
    std::array<int, 3> bytes{};
    for (std::size_t c = 0; c < 3; ++c) {
        if (shift[c] % 8 != 0 || shift[c] < 0 || shift[c] > 24)
            return std::nullopt;
        bytes[c] = shift[c] / 8;
    }
    return bytes;
}

} // namespace

Bitmap Downscaler::downscale(const Bitmap& source, int width, int height)
{
    checkSizes(source.width, source.height, width, height);
    if (width == source.width && height == source.height)
        return source;
    const auto row = [&source](int r) { return static_cast<const std::uint8_t*>(source.pixel(0, r)); };
    // A token that can never be stopped: the shrink always ends with its image.
    return *shrinkRows(source.width, source.height, width, height, std::array<int, 3>{0, 1, 2}, row, row,
                       std::stop_token());
}

std::optional<Bitmap> Downscaler::downscale(const ScreenGrabber::Pixels& source, int width, int height,
                                            const std::vector<OwnWindowMask::Span>& grey, std::stop_token stop)
{
    checkSizes(source.width, source.height, width, height);
    const std::size_t rowBytes = static_cast<std::size_t>(source.width) * Bitmap::bytesPerPixel;
    Bitmap::Pixels scratch(rowBytes);
    const auto hasGrey = [&grey](int row) {
        return std::binary_search(grey.begin(), grey.end(), OwnWindowMask::Span{row, 0, 0},
                                  [](const OwnWindowMask::Span& a, const OwnWindowMask::Span& b) { return a.y < b.y; });
    };
    // Rows as the grabber holds them, copied only to be painted: grey is the same in every layout.
    const auto sourceRow = [&](int row) {
        const std::uint8_t* pixels = source.data + static_cast<std::size_t>(row) * rowBytes;
        if (!hasGrey(row))
            return pixels;
        std::memcpy(scratch.data(), pixels, rowBytes);
        OwnWindowMask::paintRow(scratch.data(), row, grey);
        return static_cast<const std::uint8_t*>(scratch.data());
    };
    if (width == source.width && height == source.height) {
        Bitmap copy = Bitmap::uninitialised(width, height);
        for (int row = 0; row < height; ++row) {
            if (row % rowsBetweenStopChecks == 0 && stop.stop_requested())
                return std::nullopt;
            ScreenGrabber::Pixels{sourceRow(row), width, 1, source.shift}.convertRows(0, 1, copy.pixel(0, row));
        }
        return copy;
    }
    const auto bitmapRow = [&](int row) {
        source.convertRows(row, 1, scratch.data());
        OwnWindowMask::paintRow(scratch.data(), row, grey);
        return static_cast<const std::uint8_t*>(scratch.data());
    };
    return shrinkRows(source.width, source.height, width, height, colourBytesOf(source.shift), sourceRow, bitmapRow,
                      stop);
}

} // namespace quillmere
