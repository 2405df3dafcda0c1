#include "core/capture/WindowSelector.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillmere;

namespace {

WindowInfo window(std::uint32_t id, std::int32_t pid, Rect bounds, int layer = 0, double alpha = 1)
{
    return {id, pid, layer, bounds, alpha};
}

TEST(WindowSelector, anEmptyListHasNoFrontWindow)
{
    EXPECT_EQ(WindowSelector::frontmost(7, {}), std::nullopt);
}

TEST(WindowSelector, takesTheProcessesFirstOrdinaryWindowPassingOverOtherLayers)
{
    const std::vector windows{window(1, 8, {0, 0, 500, 500}), window(2, 7, {0, 0, 300, 30}, 1),
                              window(3, 7, {10, 10, 800, 600}), window(4, 7, {0, 0, 900, 700})};
    EXPECT_EQ(WindowSelector::frontmostWindow(7, windows), 3u);
}

TEST(WindowSelector, aWindowOfExactlyFortyByFortyQualifies)
{
    EXPECT_EQ(WindowSelector::frontmostWindow(7, {window(1, 7, {0, 0, 40, 40})}), 1u);
    EXPECT_EQ(WindowSelector::frontmostWindow(7, {window(1, 7, {0, 0, 39.5, 200})}), std::nullopt);
}

TEST(WindowSelector, aTransparentWindowOrOneWithoutSizeNeverQualifies)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(WindowSelector::frontmostWindow(7, {window(1, 7, {0, 0, 400, 400}, 0, 0)}), std::nullopt);
    EXPECT_EQ(WindowSelector::frontmostWindow(7, {window(1, 7, {0, 0, nan, 400})}), std::nullopt);
}

} // namespace
