#include "app/overview/AppTotalsLayout.h"
#include "app/overview/UsageBar.h"

#include "OverviewFixtures.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

using namespace overviewfixtures;

DayData dayData()
{
    DayData data;
    data.range = {utcDay().start(), utcDay().end()};
    data.idleThreshold = Seconds(60);
    return data;
}

TEST(AppTotalsLayout, measuresEveryBarAgainstTheLongestApplication)
{
    DayData data = dayData();
    data.spans = {span(1, at(9, 0), at(10, 0), "org.editor", "Editor"),
                  span(2, at(10, 0), at(10, 30), "com.google.Chrome", "Chrome", "https://www.example.org/a"),
                  span(3, at(10, 30), at(10, 36), "com.google.Chrome", "Chrome", "https://docs.example.org/b")};
    const ActivityAggregator aggregator(data);
    const AppTotalsLayout layout(aggregator);

    EXPECT_EQ(layout.maxSeconds(), Seconds(3600));
    EXPECT_DOUBLE_EQ(layout.barWidth(Seconds(3600), 300), 300);
    EXPECT_DOUBLE_EQ(layout.barWidth(Seconds(1800), 300), 150);
    EXPECT_DOUBLE_EQ(layout.barWidth(Seconds(1), 300), 2);

    const AppTotalsLayout::Details browser = layout.details("com.google.Chrome");
    EXPECT_TRUE(browser.isBrowser);
    ASSERT_EQ(browser.rows.size(), 2u);
    EXPECT_EQ(browser.rows[0].name, "example.org");
    // A detail row of a minor application is short: it is measured against the editor's hour.
    EXPECT_DOUBLE_EQ(layout.fraction(browser.rows[1].seconds), 0.1);

    const AppTotalsLayout::Details editor = layout.details("org.editor");
    EXPECT_FALSE(editor.isBrowser);
    ASSERT_EQ(editor.rows.size(), 1u);
    EXPECT_EQ(editor.rows[0].name, "Untitled");
}

TEST(AppTotalsLayout, measuresAgainstOneSecondOnAnEmptyDay)
{
    const ActivityAggregator aggregator(dayData());
    const AppTotalsLayout layout(aggregator);
    EXPECT_EQ(layout.maxSeconds(), Seconds(1));
    EXPECT_DOUBLE_EQ(layout.barWidth(Seconds(0), 300), 2);
}

TEST(AppTotalsLayout, saysWhenABrowserHasNoPages)
{
    DayData data = dayData();
    data.spans = {span(1, at(9, 0), at(10, 0), "com.brave.Browser", "Brave")};
    const ActivityAggregator aggregator(data);
    const AppTotalsLayout::Details details = AppTotalsLayout(aggregator).details("com.brave.Browser");
    EXPECT_TRUE(details.rows.empty());
    EXPECT_EQ(details.emptyText, "No URLs recorded");
}

std::vector<TimeTotal> apps(std::initializer_list<double> seconds)
{
    std::vector<TimeTotal> result;
    for (double s : seconds)
        result.push_back({"org.app" + std::to_string(result.size()), "App", Seconds(s)});
    return result;
}

TEST(UsageBar, fillsTheBarInProportionWithSpacingBetweenSegments)
{
    const auto segments = UsageBar(apps({300, 100}), Seconds(100), 1).layout(102);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0], (UsageBar::Segment{Seconds(300), 0u, 0, 60}));
    EXPECT_EQ(segments[1], (UsageBar::Segment{Seconds(100), 1u, 61, 20}));
    EXPECT_EQ(segments[2], (UsageBar::Segment{Seconds(100), std::nullopt, 82, 20}));
}

TEST(UsageBar, cyclesThePaletteAndAddsNoGrayWithoutOtherTime)
{
    const auto segments = UsageBar(apps({9, 8, 7, 6, 5, 4, 3, 2, 1}), Seconds(0), 0).layout(45);
    ASSERT_EQ(segments.size(), 9u);
    EXPECT_EQ(segments[8].paletteIndex, 0u);
    EXPECT_DOUBLE_EQ(segments[0].width, 9);
}

TEST(UsageBar, isGrayFromEndToEndForOtherTimeAlone)
{
    const auto segments = UsageBar({}, Seconds(50), 1).layout(80);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0], (UsageBar::Segment{Seconds(50), std::nullopt, 0, 80}));
}

TEST(UsageBar, staysPartlyEmptyUnderOneSecond)
{
    const auto segments = UsageBar(apps({0.5}), Seconds(0), 1).layout(80);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_DOUBLE_EQ(segments[0].width, 40);
}

} // namespace
} // namespace quillmere
