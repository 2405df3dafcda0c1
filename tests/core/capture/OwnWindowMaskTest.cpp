#include "core/capture/OwnWindowMask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillmere;

namespace {

constexpr std::int32_t ownPid = 500;

// The image as rows of '#' (painted grey) and '.' (untouched).
std::vector<std::string> picture(const Bitmap& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        for (int x = 0; x < image.width; ++x)
            row += image.pixel(x, y)[0] == OwnWindowMask::grey ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

WindowInfo window(std::uint32_t id, std::int32_t pid, Rect bounds)
{
    return WindowInfo{.id = id, .pid = pid, .layer = 0, .bounds = bounds, .alpha = 1};
}

TEST(OwnWindowMask, paintsWhatShowsOfOurWindowsAndLeavesWindowsInFrontOfThem)
{
    Bitmap image(8, 5);
    // The image shows the root from (100, 50); windows are listed front to back.
    const std::vector<WindowInfo> windows{
        window(1, 77, {104, 50, 3, 2}),     // someone else's, in front of ours
        window(2, ownPid, {102, 51, 5, 3}), // ours
        window(4, ownPid, {107, 54, 4, 4}), // ours, reaching beyond the image
        window(3, 77, {100, 50, 8, 5}),     // someone else's, behind them all
    };
    OwnWindowMask::apply(image, 100, 50, windows, ownPid);
    EXPECT_EQ(picture(image), (std::vector<std::string>{
                                  "........",
                                  "..##....",
                                  "..#####.",
                                  "..#####.",
                                  ".......#",
                              }));
}

// A downscale paints row by row as it reads the rows; here from the bottom up, and every row, so that
// rows without spans must come out untouched.
TEST(OwnWindowMask, paintsRowByRowWhatItPaintsInTheWholeImage)
{
    const std::vector<WindowInfo> windows{
        window(1, 77, {104, 50, 3, 2}),
        window(2, ownPid, {102, 51, 5, 3}),
        window(5, ownPid, {101, 52, 2, 2}), // ours, overlapping another of ours
        window(4, ownPid, {107, 54, 4, 4}),
        window(3, 77, {100, 50, 8, 5}),
    };
    Bitmap whole(8, 6);
    OwnWindowMask::apply(whole, 100, 50, windows, ownPid);
    Bitmap byRows(8, 6);
    const auto spans = OwnWindowMask::spans(8, 6, 100, 50, windows, ownPid);
    for (int y = byRows.height - 1; y >= 0; --y)
        OwnWindowMask::paintRow(byRows.pixel(0, y), y, spans);
    EXPECT_EQ(picture(byRows), picture(whole));
    EXPECT_EQ(picture(byRows), (std::vector<std::string>{
                                   "........",
                                   "..##....",
                                   ".######.",
                                   ".######.",
                                   ".......#",
                                   ".......#",
                               }));
}

} // namespace
