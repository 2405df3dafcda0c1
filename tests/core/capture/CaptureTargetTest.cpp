#include "core/capture/CaptureTarget.h"

#include <gtest/gtest.h>

using namespace quillmere;

namespace {

const Screen primary{11, {0, 0, 1440, 900}};
const Screen secondary{22, {1440, 0, 1440, 900}};

WindowInfo window(Rect bounds)
{
    return {77, 7, 0, bounds, 1};
}

TEST(CaptureTarget, aWindowCaptureIsTakenOnlyWhenWantedAndAnotherApplicationIsInFront)
{
    const auto big = window({100, 100, 1000, 700});
    EXPECT_EQ(CaptureTarget::choose(true, false, big, {primary}, 0.1), CaptureTarget::ofWindow(77, primary.id));
    EXPECT_EQ(CaptureTarget::choose(false, false, big, {primary}, 0.1), CaptureTarget::ofDisplay());
    EXPECT_EQ(CaptureTarget::choose(true, true, big, {primary}, 0.1), CaptureTarget::ofDisplay());
}

TEST(CaptureTarget, withoutWindowOrScreensTheDisplayIsCaptured)
{
    EXPECT_EQ(CaptureTarget::choose(true, false, std::nullopt, {primary}, std::nullopt), CaptureTarget::ofDisplay());
    EXPECT_EQ(CaptureTarget::choose(true, false, window({0, 0, 500, 500}), {}, std::nullopt), CaptureTarget::ofDisplay());
}

TEST(CaptureTarget, aSmallWindowGivesTheDisplayOnlyWhenAShareIsRequired)
{
    EXPECT_EQ(CaptureTarget::choose(true, false, window({0, 0, 400, 300}), {primary}, 0.1), CaptureTarget::ofDisplay());
    EXPECT_EQ(CaptureTarget::choose(true, false, window({0, 0, 400, 300}), {primary}, std::nullopt),
              CaptureTarget::ofWindow(77, primary.id));
    EXPECT_EQ(CaptureTarget::choose(true, false, window({0, 0, 380, 380}), {primary}, 0.1),
              CaptureTarget::ofWindow(77, primary.id));
}

TEST(CaptureTarget, aWindowHalfOnEachOfTwoEqualScreensGoesWithTheFirstListed)
{
    EXPECT_EQ(CaptureTarget::choose(true, false, window({1040, 100, 800, 600}), {secondary, primary}, 0.1),
              CaptureTarget::ofWindow(77, secondary.id));
}

TEST(CaptureTarget, aWindowOutsideEveryScreenGivesTheDisplay)
{
    EXPECT_EQ(CaptureTarget::choose(true, false, window({3000, 0, 800, 600}), {primary, secondary}, std::nullopt),
              CaptureTarget::ofDisplay());
}

TEST(CaptureTarget, theShareCountsTheWholeWindowNotOnlyItsPartOnTheDisplay)
{
    // 800 × 600 with 100 px off the right edge of a 1440 × 900 display: the whole window is 37 % of it.
    EXPECT_EQ(CaptureTarget::choose(true, false, window({740, 100, 800, 600}), {primary}, 0.37),
              CaptureTarget::ofWindow(77, primary.id));
}

} // namespace
