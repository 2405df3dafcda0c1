#include "app/widgets/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

using namespace quillmere;

namespace {

struct PlacementCase {
    const char* name;
    QSize size;
    QSize minimum;
    QRect area;
    QRect expected;
    friend void PrintTo(const PlacementCase& placement, std::ostream* out) { *out << placement.name; }
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, aFirstWindowFitsInsideTheAvailableAreaWithItsFrame)
{
    const PlacementCase& placement = GetParam();
    const QRect geometry = WindowPlacement::firstGeometry(placement.size, placement.minimum, placement.area);
    EXPECT_EQ(geometry, placement.expected);
    if (placement.minimum.width() <= placement.area.width() && placement.minimum.height() <= placement.area.height()) {
        EXPECT_TRUE(placement.area.contains(geometry.marginsAdded(WindowPlacement::frameAllowance)));
    }
}

// The allowance is 8 at the sides and bottom and 40 for the title bar.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowPlacementTest,
    ::testing::Values(
        PlacementCase{"a window that fits is centred", {800, 600}, {0, 0}, {0, 0, 1920, 1080}, {560, 256, 800, 600}},
        PlacementCase{"the overview on a 1280x720 screen is clamped to it",
                      {1308, 728}, {960, 600}, {0, 0, 1280, 720}, {8, 40, 1264, 672}},
        PlacementCase{"a panel at the top moves the area down",
                      {1308, 728}, {960, 600}, {0, 24, 1280, 696}, {8, 64, 1264, 648}},
        PlacementCase{"the second of two screens", {820, 600}, {760, 520}, {1920, 0, 1280, 720}, {2150, 76, 820, 600}},
        PlacementCase{"a minimum larger than the area keeps the title bar on screen",
                      {1000, 900}, {960, 800}, {0, 0, 1280, 720}, {140, 40, 1000, 800}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& each : name)
            if (!std::isalnum(static_cast<unsigned char>(each)))
                each = '_';
        return name;
    });

} // namespace
