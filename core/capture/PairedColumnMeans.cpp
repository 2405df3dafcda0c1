#include "core/capture/PairedColumnMeans.h"

#include <immintrin.h>

#include <bit>

namespace quillmere {

namespace {

__attribute__((target("avx2"))) inline __m256i load(const std::uint16_t* values)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
}

// Both weights of a pair of rows in every 32-bit lane, the first in the low half.
__attribute__((target("avx2"))) inline __m256i pairOf(std::uint16_t first, std::uint16_t second)
{
    return _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(first) | static_cast<std::uint32_t>(second) << 16));
}

// Sixteen values: one or both pairs of rows multiplied and added, in the order of the interleaving
// (values 0–3 and 8–11 in `low`, 4–7 and 12–15 in `high`), each plus the half.
struct Sums {
    __m256i low;
    __m256i high;
};

template <int Pairs>
__attribute__((target("avx2"))) inline Sums sumsAt(const std::array<const std::uint16_t*, 4>& rows,
                                                   __m256i firstWeights, __m256i secondWeights, __m256i half,
                                                   std::size_t k)
{
    const __m256i r0 = load(rows[0] + k), r1 = load(rows[1] + k);
    __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(r0, r1), firstWeights), half);
    __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(r0, r1), firstWeights), half);
    if constexpr (Pairs == 2) {
        const __m256i r2 = load(rows[2] + k), r3 = load(rows[3] + k);
        low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(r2, r3), secondWeights));
        high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(r2, r3), secondWeights));
    }
    return {low, high};
}

// floor(n / total) of eight 32-bit numbers as (n × multiplier) >> shift in 64 bits.
__attribute__((target("avx2"))) inline __m256i quotients(__m256i n, __m256i multiplier, __m128i shift)
{
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(n, multiplier), shift);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(n, 32), multiplier), shift);
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

template <int Pairs>
__attribute__((target("avx2"))) void averageRows(const std::array<const std::uint16_t*, 4>& rows,
                                                 const std::array<std::uint16_t, 4>& weights, std::uint32_t half,
                                                 std::uint32_t multiplier, int shift, std::uint8_t* out,
                                                 std::size_t count)
{
    const __m256i firstWeights = pairOf(weights[0], weights[1]);
    const __m256i secondWeights = pairOf(weights[2], weights[3]);
    const __m256i halves = _mm256_set1_epi32(static_cast<int>(half));
    const __m256i multipliers = _mm256_set1_epi32(static_cast<int>(multiplier));
    const __m128i shifts = _mm_cvtsi32_si128(shift);
    constexpr std::size_t step = 32;
    for (std::size_t k = 0; k + step <= count; k += step, out += step) {
        const Sums a = sumsAt<Pairs>(rows, firstWeights, secondWeights, halves, k);
        const Sums b = sumsAt<Pairs>(rows, firstWeights, secondWeights, halves, k + 16);
        // Packing undoes the interleaving within each half of a vector; the last step puts the halves in order.
        const __m256i first = _mm256_packus_epi32(quotients(a.low, multipliers, shifts), quotients(a.high, multipliers, shifts));
        const __m256i second = _mm256_packus_epi32(quotients(b.low, multipliers, shifts), quotients(b.high, multipliers, shifts));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8));
    }
}

} // namespace

std::optional<PairedColumnMeans> PairedColumnMeans::make(std::uint64_t columnSpan, std::uint64_t rowSpan,
                                                         std::uint64_t largestWeight)
{
    constexpr std::uint64_t below15 = (1u << 15) - 1;
    const std::uint64_t total = columnSpan * rowSpan;
    if (!__builtin_cpu_supports("avx2") || 255 * columnSpan > below15 || largestWeight > below15 || total == 0
        || total > (1u << 22))
        return std::nullopt;
    PairedColumnMeans means;
    means.m_half = static_cast<std::uint32_t>(total / 2);
    // With n below 256 × total, (n × ceil(2^shift / total)) >> shift is floor(n / total) once
    // 2^shift ≥ 256 × total²: the multiplier's excess over 2^shift / total, below 1, adds less than 1 / total.
    means.m_shift = std::bit_width(256 * total * total - 1);
    means.m_multiplier = static_cast<std::uint32_t>(((std::uint64_t{1} << means.m_shift) + total - 1) / total);
    return means;
}

void PairedColumnMeans::average(const std::array<const std::uint16_t*, rowsAtMost>& rows,
                                const std::array<std::uint16_t, rowsAtMost>& weights, std::uint8_t* out,
                                std::size_t count) const
{
    // Most output rows read two source rows.
    if (weights[2] == 0 && weights[3] == 0)
        averageRows<1>(rows, weights, m_half, m_multiplier, m_shift, out, count);
    else
        averageRows<2>(rows, weights, m_half, m_multiplier, m_shift, out, count);
    for (std::size_t k = count - count % 32; k < count; ++k) {
        std::uint64_t sum = m_half;
        for (int r = 0; r < rowsAtMost; ++r)
            sum += std::uint64_t{weights[static_cast<std::size_t>(r)]} * rows[static_cast<std::size_t>(r)][k];
        out[k] = static_cast<std::uint8_t>((sum * m_multiplier) >> m_shift);
    }
}

} // namespace quillmere
