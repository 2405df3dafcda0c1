#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quillmere {

// One output row of an area-averaging shrink from the sums across of the source rows it covers:
// per value sum = Σ weight × row value over up to four rows, and its mean floor((2 sum + total) / (2 total))
// rounded half up. Two rows take one multiply-add of 16-bit pairs, and the division one multiply and
// shift. For sums across below 2^15, row weights below 2^15 and totals up to 2^22, on processors with AVX2.
class PairedColumnMeans {
public:
    static constexpr int rowsAtMost = 4;

    // For rows whose weights add up to `rowSpan` (each at most `largestWeight`) and sums across of at
    // most 255 × `columnSpan`. Nothing where the processor or the sizes do not allow it.
    static std::optional<PairedColumnMeans> make(std::uint64_t columnSpan, std::uint64_t rowSpan,
                                                 std::uint64_t largestWeight);

    // The means of `count` values into `out`. Rows beyond those used have weight 0 and may point anywhere
    // readable for `count` values.
    void average(const std::array<const std::uint16_t*, rowsAtMost>& rows,
                 const std::array<std::uint16_t, rowsAtMost>& weights, std::uint8_t* out, std::size_t count) const;

private:
    PairedColumnMeans() = default;

    std::uint32_t m_half = 0;       // floor(total / 2)
    std::uint32_t m_multiplier = 0; // ceil(2^shift / total)
    int m_shift = 0;
};

} // namespace quillmere
