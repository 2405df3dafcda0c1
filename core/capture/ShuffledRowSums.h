#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillmere {

// One row's sums across for an area-averaging shrink, read straight from 4-byte pixels whose colours
// may lie at any byte: each output pixel reads four source pixels from its first one on, one shuffle
// puts each colour's four bytes side by side and one multiply-add of bytes by byte weights sums them.
// For shrinks whose columns weigh at most 128 units in all, on processors with AVX2.
class ShuffledRowSums {
public:
    // Per output pixel its first source pixel (at most the row's width − 4) and four weights;
    // `colourBytes` the byte of red, green and blue in a source pixel. Nothing where the processor or
    // the weights do not allow it: a weight above 127 or an output's weights above 128 in all.
    static std::optional<ShuffledRowSums> make(const std::vector<int>& first, const std::vector<std::uint16_t>& weights,
                                               std::array<int, 3> colourBytes);

    // The sums of `row` into `out`: red, green, blue and 0 per output pixel, each at most 255 × 128.
    void sum(const std::uint8_t* row, std::uint16_t* out) const;

private:
    ShuffledRowSums() = default;

    std::vector<int> m_first;
    // Per run of four outputs, their weights as the shuffled bytes of outputs 0 and 2, then 1 and 3.
    std::vector<std::int8_t> m_groupWeights;
    std::vector<std::uint16_t> m_weights; // per output four, for the last outputs of a row
    std::array<std::uint8_t, 16> m_shuffle{};
    std::array<int, 3> m_colourBytes{};
};

} // namespace quillmere
