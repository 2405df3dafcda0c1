#include "core/capture/PairedColumnMeans.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace quillmere;

namespace {

constexpr int rows = PairedColumnMeans::rowsAtMost;

bool hasAvx2()
{
    return __builtin_cpu_supports("avx2");
}

TEST(PairedColumnMeans, roundsEveryMeanHalfUpUpToTheLargestTotal)
{
    if (!hasAvx2())
        GTEST_SKIP() << "the processor has no AVX2";
    struct Case {
        std::uint64_t columnSpan;
        std::array<std::uint16_t, rows> weights;
    };
    // From the smallest areas to a total of 2^22, where the division's multiplier and shift are largest;
    // weights at their largest and unused rows at 0.
    const std::vector<Case> cases{
        {1, {1, 0, 0, 0}}, {2, {1, 2, 0, 0}}, {32, {59, 211, 0, 0}}, {32, {152, 59, 59, 0}},
        {7, {3, 4, 4, 3}}, {128, {32767, 1, 0, 0}}, {128, {16384, 16384, 0, 0}}, {97, {1, 1, 1, 1}},
    };
    std::mt19937 random(7);
    constexpr std::size_t count = 67; // two runs of 32 values and three more
    for (const Case& c : cases) {
        std::uint64_t rowSpan = 0;
        std::uint16_t largest = 0;
        for (const std::uint16_t weight : c.weights) {
            rowSpan += weight;
            largest = std::max(largest, weight);
        }
        const auto means = PairedColumnMeans::make(c.columnSpan, rowSpan, largest);
        const std::string name = std::to_string(c.columnSpan) + " x " + std::to_string(rowSpan);
        ASSERT_TRUE(means) << name;

        const std::uint64_t total = c.columnSpan * rowSpan;
        const auto top = static_cast<std::uint16_t>(255 * c.columnSpan);
        std::uniform_int_distribution<int> value(0, top);
        std::array<std::vector<std::uint16_t>, rows> values;
        for (auto& row : values) {
            for (std::size_t k = 0; k < count; ++k)
                row.push_back(static_cast<std::uint16_t>(value(random)));
            // The extremes.
            row[0] = 0;
            row[1] = top;
        }
        std::array<const std::uint16_t*, rows> pointers{};
        for (int r = 0; r < rows; ++r)
            pointers[static_cast<std::size_t>(r)] = values[static_cast<std::size_t>(r)].data();
        std::vector<std::uint8_t> out(count);
        means->average(pointers, c.weights, out.data(), count);

        for (std::size_t k = 0; k < count; ++k) {
            std::uint64_t sum = 0;
            for (std::size_t r = 0; r < rows; ++r)
                sum += std::uint64_t{c.weights[r]} * values[r][k];
            EXPECT_EQ(out[k], (2 * sum + total) / (2 * total)) << name << ", value " << k;
        }
        EXPECT_EQ(out[1], 255) << name;
    }
}

TEST(PairedColumnMeans, meetsHalvesExactly)
{
    if (!hasAvx2())
        GTEST_SKIP() << "the processor has no AVX2";
    // A total of 6: sums of 6k + 3 are exact halves and round up, one less rounds down.
    const auto means = PairedColumnMeans::make(6, 1, 1);
    ASSERT_TRUE(means);
    std::vector<std::uint16_t> first(40), second(40, 0);
    std::vector<std::uint8_t> expected(40);
    for (std::size_t k = 0; k < first.size(); ++k) {
        const std::uint16_t level = static_cast<std::uint16_t>(k * 6);
        first[k] = static_cast<std::uint16_t>(k % 2 == 0 ? level + 3 : level + 2);
        expected[k] = static_cast<std::uint8_t>(k % 2 == 0 ? k + 1 : k);
    }
    std::vector<std::uint8_t> out(first.size());
    means->average({first.data(), second.data(), second.data(), second.data()}, {1, 0, 0, 0}, out.data(), out.size());
    EXPECT_EQ(out, expected);
}

TEST(PairedColumnMeans, declinesSizesItsArithmeticCannotHold)
{
    if (!hasAvx2())
        GTEST_SKIP() << "the processor has no AVX2";
    struct Case {
        std::string name;
        std::uint64_t columnSpan, rowSpan, largestWeight;
    };
    const std::vector<Case> cases{
        {"sums across beyond 2^15", 129, 2, 1},
        {"a row weight beyond 2^15", 1, 40000, 32768},
        {"a total beyond 2^22", 128, 32769, 16385},
        {"no total", 0, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(PairedColumnMeans::make(c.columnSpan, c.rowSpan, c.largestWeight)) << c.name;
    EXPECT_TRUE(PairedColumnMeans::make(128, 32768, 16384));
}

} // namespace
