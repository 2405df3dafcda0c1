#include "core/tracking/DisplaySelector.h"

#include <gtest/gtest.h>

using namespace quillmere;

namespace {

const Screen laptop{11, {0, 0, 1440, 900}};
const Screen monitor{22, {1440, 0, 1920, 1080}};
constexpr std::uint32_t fallback = 99;

TEST(DisplaySelector, withoutAWindowFrameTheFallbackIsChosenEvenWithScreens)
{
    EXPECT_EQ(DisplaySelector::select(std::nullopt, {laptop, monitor}, fallback), fallback);
}

TEST(DisplaySelector, withoutScreensTheFallbackIsChosen)
{
    EXPECT_EQ(DisplaySelector::select(Rect{100, 100, 800, 600}, {}, fallback), fallback);
}

TEST(DisplaySelector, theScreenShowingMoreOfAStraddlingWindowWins)
{
    EXPECT_EQ(DisplaySelector::select(Rect{1140, 100, 800, 600}, {laptop, monitor}, fallback), monitor.id);
}

TEST(DisplaySelector, equalOverlapGoesToTheScreenListedFirst)
{
    EXPECT_EQ(DisplaySelector::select(Rect{1040, 100, 800, 600}, {laptop, monitor}, fallback), laptop.id);
    EXPECT_EQ(DisplaySelector::select(Rect{1040, 100, 800, 600}, {monitor, laptop}, fallback), monitor.id);
}

TEST(DisplaySelector, aWindowThatOnlyTouchesAScreenDoesNotCountForIt)
{
    EXPECT_EQ(DisplaySelector::select(Rect{640, 100, 800, 600}, {laptop, monitor}, fallback), laptop.id);
    EXPECT_EQ(DisplaySelector::select(Rect{3360, 0, 400, 300}, {laptop, monitor}, fallback), fallback);
}

TEST(DisplaySelector, aScreenBelowThePrimaryIsMatchedInRootCoordinates)
{
    const Screen below{33, {0, 900, 1440, 900}};
    EXPECT_EQ(DisplaySelector::select(Rect{100, 1000, 400, 300}, {laptop, below}, fallback), below.id);
}

TEST(DisplaySelector, theMainDisplayIsThePrimaryListedFirst)
{
    EXPECT_EQ(DisplaySelector::mainDisplay({monitor, laptop}), monitor.id);
    EXPECT_EQ(DisplaySelector::mainDisplay({}), 0u);
}

} // namespace
