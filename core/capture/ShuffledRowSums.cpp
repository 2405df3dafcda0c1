#include "core/capture/ShuffledRowSums.h"

#include <immintrin.h>

namespace quillmere {

namespace {

constexpr int taps = 4;
constexpr int group = 4;
constexpr int bytesPerOutput = 16; // one output's shuffled bytes: four of red, green and blue, four zeros
constexpr std::uint8_t zero = 0x80; // a shuffle index that yields 0

// Pixels `low` to `low + 3` and `high` to `high + 3` of a row, in one vector.
__attribute__((target("avx2"))) inline __m256i pixelsAt(const std::uint8_t* row, int low, int high)
{
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(row + 4 * static_cast<std::size_t>(high)),
                               reinterpret_cast<const __m128i*>(row + 4 * static_cast<std::size_t>(low)));
}

// Runs of four outputs, one run at a time. Outputs x and x + 2 share one vector, x + 1 and x + 3 the other,
// so that adding neighbouring sums of both leaves the four outputs in order.
__attribute__((target("avx2"))) void sumGroups(const std::uint8_t* row, const int* first, const std::int8_t* weights,
                                               const std::uint8_t* shuffle, std::uint16_t* out, int groups)
{
    const __m256i order = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffle)));
    for (int g = 0; g < groups; ++g, first += group, weights += group * bytesPerOutput, out += group * 4) {
        const __m256i evenWeights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
        const __m256i oddWeights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 2 * bytesPerOutput));
        const __m256i even = _mm256_maddubs_epi16(_mm256_shuffle_epi8(pixelsAt(row, first[0], first[2]), order), evenWeights);
        const __m256i odd = _mm256_maddubs_epi16(_mm256_shuffle_epi8(pixelsAt(row, first[1], first[3]), order), oddWeights);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_hadd_epi16(even, odd));
    }
}

} // namespace

std::optional<ShuffledRowSums> ShuffledRowSums::make(const std::vector<int>& first,
                                                     const std::vector<std::uint16_t>& weights,
                                                     std::array<int, 3> colourBytes)
{
    if (!__builtin_cpu_supports("avx2") || weights.size() != first.size() * taps)
        return std::nullopt;
    for (std::size_t x = 0; x < first.size(); ++x) {
        unsigned total = 0;
        for (int tap = 0; tap < taps; ++tap) {
            const std::uint16_t weight = weights[x * taps + static_cast<std::size_t>(tap)];
            if (weight > 127)
                return std::nullopt;
            total += weight;
        }
        // Two neighbouring products, and the whole sum, stay below 2^15 as the multiply-add needs.
        if (total > 128)
            return std::nullopt;
    }
    for (const int byte : colourBytes)
        if (byte < 0 || byte > 3)
            return std::nullopt;

    ShuffledRowSums sums;
    sums.m_first = first;
    sums.m_weights = weights;
    sums.m_colourBytes = colourBytes;
    sums.m_shuffle.fill(zero);
    for (int c = 0; c < 3; ++c)
        for (int tap = 0; tap < taps; ++tap)
            sums.m_shuffle[static_cast<std::size_t>(c * taps + tap)] =
                static_cast<std::uint8_t>(4 * tap + colourBytes[static_cast<std::size_t>(c)]);

    const std::size_t groups = first.size() / group;
    sums.m_groupWeights.assign(groups * group * bytesPerOutput, 0);
    static constexpr int slotOf[group] = {0, 2, 1, 3}; // where output k of a run sits among its four
    for (std::size_t g = 0; g < groups; ++g)
        for (int k = 0; k < group; ++k) {
            const std::size_t x = g * group + static_cast<std::size_t>(k);
            std::int8_t* out = sums.m_groupWeights.data() + (g * group + static_cast<std::size_t>(slotOf[k])) * bytesPerOutput;
            for (int c = 0; c < 3; ++c)
                for (int tap = 0; tap < taps; ++tap)
                    out[c * taps + tap] = static_cast<std::int8_t>(weights[x * taps + static_cast<std::size_t>(tap)]);
        }
    return sums;
}

void ShuffledRowSums::sum(const std::uint8_t* row, std::uint16_t* out) const
{
    const int width = static_cast<int>(m_first.size());
    const int groups = width / group;
    sumGroups(row, m_first.data(), m_groupWeights.data(), m_shuffle.data(), out, groups);
    for (int x = groups * group; x < width; ++x) {
        const std::uint8_t* in = row + 4 * static_cast<std::size_t>(m_first[static_cast<std::size_t>(x)]);
        const std::uint16_t* weight = m_weights.data() + static_cast<std::size_t>(x) * taps;
        std::uint16_t* pixel = out + 4 * static_cast<std::size_t>(x);
        for (int c = 0; c < 3; ++c) {
            unsigned total = 0;
            for (int tap = 0; tap < taps; ++tap)
                total += weight[tap] * in[4 * tap + m_colourBytes[static_cast<std::size_t>(c)]];
            pixel[c] = static_cast<std::uint16_t>(total);
        }
        pixel[3] = 0;
    }
}

} // namespace quillmere
