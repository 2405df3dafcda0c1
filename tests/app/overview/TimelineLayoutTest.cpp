#include "app/overview/TimelineLayout.h"
#include "app/overview/TimelineTooltip.h"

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

// 10:00 to 12:00 over 720 points: ten seconds a point, thirty seconds of tolerance.
struct Fixture {
    DayData data = [] {
        DayData d = dayData();
        d.spans = {span(1, at(10, 0), at(10, 30), "org.editor", "Editor"),
                   span(2, at(10, 40), at(11, 0), "org.web", "Browser", "https://example.org/page"),
                   span(3, at(11, 0), at(11, 0, 5), "org.chat", "Chat"),
                   span(4, at(11, 0, 5), at(11, 30), "org.editor", "Editor")};
        d.gaps = {DayGap{at(10, 30), at(10, 40), DayGap::Kind::locked}};
        return d;
    }();
    std::vector<DayNote> notes{};
};

TEST(TimelineLayout, spansTheContentToTheEndOfItsLastHour)
{
    Fixture f;
    const ActivityAggregator aggregator(f.data);
    const TimelineLayout layout(aggregator, f.notes, TimeZone::fixed(0), 720);
    EXPECT_EQ(layout.xDomain(), (InstantRange{at(10, 0), at(12, 0)}));
    EXPECT_DOUBLE_EQ(layout.secondsPerPoint(), 10);
    EXPECT_EQ(layout.hourMarks(), (std::vector<Instant>{at(10, 0), at(11, 0), at(12, 0)}));
    EXPECT_DOUBLE_EQ(layout.x(at(11, 0)), 360);
}

struct DomainCase {
    const char* name;
    std::vector<Instant> shots;
    InstantRange domain;
};

class TimelineDomain : public testing::TestWithParam<DomainCase> {};

TEST_P(TimelineDomain, coversTheRecordedInstantsWithinTheDay)
{
    DayData data = dayData();
    for (std::size_t i = 0; i < GetParam().shots.size(); ++i)
        data.screenshots.push_back(DayScreenshot{static_cast<std::int64_t>(i + 1), GetParam().shots[i]});
    const ActivityAggregator aggregator(data);
    const std::vector<DayNote> notes;
    EXPECT_EQ(TimelineLayout(aggregator, notes, TimeZone::fixed(0), 800).xDomain(), GetParam().domain);
}

INSTANTIATE_TEST_SUITE_P(Table, TimelineDomain,
    testing::Values(DomainCase{"emptyDayIsTheWholeDay", {}, {at(4, 0), at(28, 0)}},
                    DomainCase{"oneShotRunsToTheFullHour", {at(14, 37)}, {at(14, 37), at(15, 0)}},
                    DomainCase{"anInstantOnTheHourEndsAnHourLater", {at(13, 0), at(14, 0)}, {at(13, 0), at(15, 0)}},
                    DomainCase{"clampedToTheDaysEnd", {at(27, 30)}, {at(27, 30), at(28, 0)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimelineLayout, leavesOutSpansNarrowerThanAPoint)
{
    Fixture f;
    const ActivityAggregator aggregator(f.data);
    const TimelineLayout layout(aggregator, f.notes, TimeZone::fixed(0), 720);
    std::vector<std::int64_t> drawn;
    for (const auto& segment : layout.segments())
        drawn.push_back(aggregator.merged()[segment.merged].id());
    EXPECT_EQ(drawn, (std::vector<std::int64_t>{1, 2, 4}));
    EXPECT_DOUBLE_EQ(layout.segments()[1].x, 240);
    EXPECT_DOUBLE_EQ(layout.segments()[1].width, 120);
}

TEST(TimelineLayout, keysColoursByLaneSoNamesMayRepeat)
{
    DayData data = dayData();
    // Two applications named alike, and one named like a kind of gap.
    data.spans = {span(1, at(10, 0), at(11, 0), "org.one.notes", "Notes"),
                  span(2, at(11, 0), at(11, 50), "org.two.notes", "Notes"),
                  span(3, at(11, 50), at(12, 30), "org.idle", "Idle")};
    const ActivityAggregator aggregator(data);
    const std::vector<DayNote> notes;
    const TimelineLayout layout(aggregator, notes, TimeZone::fixed(0), 800);

    ASSERT_EQ(layout.segments().size(), 3u);
    EXPECT_EQ(layout.segments()[0].lane, 0u);
    EXPECT_EQ(layout.segments()[1].lane, 1u);
    EXPECT_EQ(layout.segments()[2].lane, 2u);
    EXPECT_EQ(TimelineLayout::paletteIndex("org.one.notes", aggregator), 0u);
    EXPECT_EQ(TimelineLayout::paletteIndex("org.two.notes", aggregator), 1u);
    EXPECT_EQ(TimelineLayout::paletteIndex("org.idle", aggregator), 2u);

    const auto& categories = layout.categories();
    ASSERT_EQ(categories.size(), 3u + 5u);
    EXPECT_EQ(categories[0].label, "Notes");
    EXPECT_EQ(categories[1].label, "Notes");
    EXPECT_NE(categories[0], categories[1]);
    EXPECT_EQ(categories[2].label, "Idle");
    EXPECT_EQ(categories[3].label, "Idle");
    EXPECT_EQ(categories[2].paletteIndex, 2u);
    EXPECT_EQ(categories[3].kind, TimelineLayout::Category::Kind::gap);
    EXPECT_EQ(categories[3].paletteIndex, std::nullopt);
    EXPECT_EQ(categories[7].label, "No data");
}

TEST(TimelineLayout, drawsTheNinthApplicationInTheGrayOtherLane)
{
    DayData data = dayData();
    for (int i = 0; i < 9; ++i)
        data.spans.push_back(span(i + 1, at(10 + i, 0), at(10 + i, 50 - i), "org.app" + std::to_string(i),
                                  "App " + std::to_string(i)));
    const ActivityAggregator aggregator(data);
    const std::vector<DayNote> notes;
    const TimelineLayout layout(aggregator, notes, TimeZone::fixed(0), 800);

    EXPECT_EQ(TimelineLayout::paletteIndex("org.app8", aggregator), std::nullopt);
    EXPECT_EQ(TimelineLayout::paletteIndex("org.app7", aggregator), 7u);
    EXPECT_EQ(layout.segments().back().lane, 8u);
    EXPECT_EQ(layout.categories()[8].label, "Other");
    EXPECT_EQ(layout.categories()[8].paletteIndex, std::nullopt);
}

TEST(TimelineLayout, addsTheMeetingsRowOnlyForADayWithMeetings)
{
    Fixture f;
    const ActivityAggregator without(f.data);
    EXPECT_EQ(TimelineLayout(without, f.notes, TimeZone::fixed(0), 720).rows(),
              (std::vector<TimelineLayout::Row>{TimelineLayout::Row::activity, TimelineLayout::Row::screenshots}));

    f.data.meetings = {DayMeeting{5, at(9, 30), at(10, 6), false, "Standup", ""},
                       DayMeeting{6, at(11, 0), at(11, 30), false, "Review", ""}};
    const ActivityAggregator with(f.data);
    const TimelineLayout layout(with, f.notes, TimeZone::fixed(0), 720);
    ASSERT_EQ(layout.rows().size(), 3u);
    EXPECT_EQ(layout.row(10), TimelineLayout::Row::meetings);
    EXPECT_EQ(layout.row(45), TimelineLayout::Row::activity);
    EXPECT_EQ(layout.row(89), TimelineLayout::Row::screenshots);
    EXPECT_EQ(layout.row(90), std::nullopt);

    // The domain now starts at 09:30; the meeting before it is not cut, the later one is titled.
    const TimelineLayout::Bar bar = layout.meetingBar(f.data.meetings[0]);
    EXPECT_DOUBLE_EQ(bar.x, 0);
    EXPECT_DOUBLE_EQ(bar.height, 30 * 0.7);
    EXPECT_DOUBLE_EQ(layout.secondsPerPoint(), 12.5);
    EXPECT_TRUE(layout.showsTitle(f.data.meetings[1]));
}

TEST(TimelineLayout, showsAMeetingsTitleFromSeventyPoints)
{
    // A 12-hour domain over 800 points: 54 seconds a point.
    DayData data = dayData();
    data.screenshots = {DayScreenshot{1, at(5, 0)}, DayScreenshot{2, at(16, 30)}};
    data.meetings = {DayMeeting{1, at(6, 0), at(6, 30), false, "Short", ""},
                     DayMeeting{2, at(8, 0), at(10, 0), false, "Long", ""}};
    data.spans = {span(1, at(9, 0), at(9, 0, 20), "org.a", "A")};
    const ActivityAggregator aggregator(data);
    const std::vector<DayNote> notes;
    const TimelineLayout layout(aggregator, notes, TimeZone::fixed(0), 800);
    EXPECT_DOUBLE_EQ(layout.secondsPerPoint(), 54);
    EXPECT_FALSE(layout.showsTitle(data.meetings[0]));
    EXPECT_TRUE(layout.showsTitle(data.meetings[1]));
    EXPECT_TRUE(layout.segments().empty());
}

struct HitCase {
    const char* name;
    Instant time;
    TimelineLayout::Row row;
    std::optional<TimelineLayout::Hit> hit;
};

class TimelineHits : public testing::TestWithParam<HitCase> {};

TEST_P(TimelineHits, findTheItemUnderThePointer)
{
    Fixture f;
    f.data.meetings = {DayMeeting{5, at(10, 0), at(10, 20), false, "One", ""},
                       DayMeeting{6, at(10, 21), at(10, 50), false, "Two", ""}};
    f.notes = {DayNote(8, at(11, 40), "Idea", "")};
    const ActivityAggregator aggregator(f.data);
    const TimelineLayout layout(aggregator, f.notes, TimeZone::fixed(0), 720);
    const TimelineLayout::Bar band = layout.band(GetParam().row, 1);
    EXPECT_EQ(layout.hitTest(layout.x(GetParam().time), band.y + band.height / 2), GetParam().hit);
}

using Hit = TimelineLayout::Hit;
using Row = TimelineLayout::Row;

INSTANTIATE_TEST_SUITE_P(Table, TimelineHits,
    testing::Values(
        HitCase{"insideASpan", at(10, 10), Row::activity, Hit{Hit::Kind::span, 0}},
        HitCase{"tenSecondsAfterASpanWithinTolerance", at(10, 30, 10), Row::activity, Hit{Hit::Kind::span, 0}},
        HitCase{"gapBeyondTolerance", at(10, 35), Row::activity, Hit{Hit::Kind::gap, 0}},
        HitCase{"nothingAfterTheLastSpan", at(11, 45), Row::activity, std::nullopt},
        HitCase{"equallyNearMeetingsTakeTheFirst", at(10, 20, 30), Row::meetings, Hit{Hit::Kind::meeting, 0}},
        HitCase{"meetingsRowNeverFallsToSpans", at(11, 10), Row::meetings, std::nullopt},
        HitCase{"noteWithinNinePoints", at(11, 41, 20), Row::screenshots, Hit{Hit::Kind::note, 0}},
        HitCase{"screenshotsRowFarFromNotesActsAsActivity", at(10, 50), Row::screenshots, Hit{Hit::Kind::span, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimelineLayout, clickMarksTheTimeAndSelectsMeetingsAndNotesOnly)
{
    Fixture f;
    f.data.meetings = {DayMeeting{5, at(10, 0), at(10, 20), false, "One", ""}};
    f.notes = {DayNote(8, at(11, 40), "Idea", "")};
    const ActivityAggregator aggregator(f.data);
    const TimelineLayout layout(aggregator, f.notes, TimeZone::fixed(0), 720);
    const auto middle = [&](Row row) {
        const TimelineLayout::Bar band = layout.band(row, 1);
        return band.y + band.height / 2;
    };

    const TimelineLayout::Click onSpan = layout.click(layout.x(at(10, 10)), middle(Row::activity));
    EXPECT_EQ(onSpan.selectedTime, at(10, 10));
    EXPECT_EQ(onSpan.selection, std::nullopt);

    const TimelineLayout::Click onMeeting = layout.click(layout.x(at(10, 10)), middle(Row::meetings));
    EXPECT_EQ(onMeeting.selection, OverviewSelection::meeting(5));

    const TimelineLayout::Click onNote = layout.click(layout.x(at(11, 41)), middle(Row::screenshots));
    EXPECT_EQ(onNote.selection, OverviewSelection::note(8));
    EXPECT_EQ(onNote.selectedTime, at(11, 40));
}

struct PlaceCase {
    const char* name;
    double px, py, width, height;
    double x, y;
};

class TooltipPlacement : public testing::TestWithParam<PlaceCase> {};

TEST_P(TooltipPlacement, keepsTheTooltipBesideThePointerAndInsideTheLayer)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(TimelineLayout::tooltipPosition(c.px, c.py, c.width, c.height, 320, 60), std::make_pair(c.x, c.y));
}

INSTANTIATE_TEST_SUITE_P(Table, TooltipPlacement,
    testing::Values(PlaceCase{"rightOfThePointer", 100, 50, 800, 140, 274, 50},
                    PlaceCase{"flipsLeftNearTheRightEdge", 700, 50, 800, 140, 526, 50},
                    PlaceCase{"sticksToTheLeftInANarrowLayer", 100, 50, 300, 140, 160, 50},
                    PlaceCase{"staysInsideAtTheTop", 100, 5, 800, 140, 274, 30},
                    PlaceCase{"staysInsideAtTheBottom", 100, 139, 800, 140, 274, 110},
                    PlaceCase{"topAlignedWhenHigherThanTheLayer", 100, 20, 800, 40, 274, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimelineTooltip, writesTheLinesOfEachKindOfItem)
{
    using Line = TimelineTooltip::Line;
    using Style = TimelineTooltip::Style;
    Fixture f;
    f.data.meetings = {DayMeeting{5, at(10, 0), at(10, 20), true, "Standup", "\n- one\n\n  \n- two\n- three"}};
    f.notes = {DayNote(8, at(11, 40), "", "First line\nsecond")};
    const ActivityAggregator aggregator(f.data);
    const TimelineLayout layout(aggregator, f.notes, TimeZone::fixed(0), 720);
    const TimeZone utc = TimeZone::fixed(0);

    EXPECT_EQ(TimelineTooltip::lines({Hit::Kind::span, 1}, layout, aggregator, f.notes, utc),
              (std::vector<Line>{{Style::heading, "Browser"},
                                 {Style::secondary, "https://example.org/page"},
                                 {Style::time, "10:40\u201311:00"}}));
    EXPECT_EQ(TimelineTooltip::lines({Hit::Kind::gap, 0}, layout, aggregator, f.notes, utc),
              (std::vector<Line>{{Style::heading, "Locked"}, {Style::time, "10:30\u201310:40 \u00b7 10 min"}}));
    EXPECT_EQ(TimelineTooltip::lines({Hit::Kind::meeting, 0}, layout, aggregator, f.notes, utc),
              (std::vector<Line>{{Style::heading, "Standup"},
                                 {Style::time, "10:00\u2013now \u00b7 20 min"},
                                 {Style::monospacedNotes, "- one\n  \n- two"}}));
    EXPECT_EQ(TimelineTooltip::lines({Hit::Kind::note, 0}, layout, aggregator, f.notes, utc),
              (std::vector<Line>{{Style::noteHeading, "Note"},
                                 {Style::time, "11:40  First line"},
                                 {Style::preview, "First line\nsecond"}}));
}

TEST(TimelineTooltip, previewsNothingForATextOfEmptyLines)
{
    EXPECT_EQ(TimelineTooltip::preview("\n\r\n\n"), "");
    EXPECT_EQ(TimelineTooltip::preview("a\r\nb"), "a\nb");
}

} // namespace
} // namespace quillmere
