#include "app/overview/DayEntryList.h"

#include "OverviewFixtures.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

using namespace overviewfixtures;

std::vector<std::string> ids(const DayEntryList& list)
{
    std::vector<std::string> result;
    for (const DayEntry& entry : list.entries())
        result.push_back(entry.id());
    return result;
}

DayData dayData()
{
    DayData data;
    data.range = {utcDay().start(), utcDay().end()};
    data.idleThreshold = Seconds(300);
    return data;
}

DayScreenshot shot(std::int64_t id, Instant takenAt)
{
    DayScreenshot screenshot;
    screenshot.id = id;
    screenshot.takenAt = takenAt;
    return screenshot;
}

TEST(DayEntryList, listsRowsAtOneInstantAsMeetingNoteScreenshotSpan)
{
    DayData data = dayData();
    data.spans = {span(7, at(10, 0), at(10, 20), "org.editor", "Editor")};
    data.screenshots = {shot(42, at(10, 0))};
    data.meetings = {DayMeeting{9, at(10, 0), at(10, 30), false, "Standup", ""}};
    const std::vector<DayNote> notes = {DayNote(3, at(10, 0), "Plan", "")};

    const DayEntryList list(ActivityAggregator(data), notes, TimeZone::fixed(0));

    EXPECT_EQ(ids(list), (std::vector<std::string>{"meeting-9", "note-3", "shot-42", "span-7"}));
    EXPECT_EQ(list.entries()[0].selection(), OverviewSelection::meeting(9));
    EXPECT_EQ(list.entries()[3].selection(), OverviewSelection::span(7));
}

TEST(DayEntryList, putsTwoScreenshotsOfOneInstantInReverseOrder)
{
    DayData data = dayData();
    data.screenshots = {shot(1, at(9, 0)), shot(2, at(9, 0)), shot(3, at(8, 0))};
    const DayEntryList list(ActivityAggregator(data), {}, TimeZone::fixed(0));
    EXPECT_EQ(ids(list), (std::vector<std::string>{"shot-2", "shot-1", "shot-3"}));
}

TEST(DayEntryList, opensEachClockHourWithOneHeader)
{
    DayData data = dayData();
    data.screenshots = {shot(1, at(13, 59)), shot(2, at(14, 1)), shot(3, at(14, 59))};
    const DayEntryList list(ActivityAggregator(data), {}, TimeZone::fixed(0));

    ASSERT_EQ(ids(list), (std::vector<std::string>{"shot-3", "shot-2", "shot-1"}));
    EXPECT_EQ(list.entries()[0].header, at(14, 0));
    EXPECT_EQ(list.entries()[1].header, std::nullopt);
    EXPECT_EQ(list.entries()[2].header, at(13, 0));
}

TEST(DayEntryList, takesHoursInTheDaysZoneEvenAtAHalfHourOffset)
{
    const TimeZone india = TimeZone::fixed(5 * 3600 + 1800);
    // 14:29 and 14:31 UTC are 19:59 and 20:01 in India: two hours there, one hour in UTC.
    DayData data = dayData();
    data.screenshots = {shot(1, at(14, 29)), shot(2, at(14, 31))};
    const DayEntryList list(ActivityAggregator(data), {}, india);
    EXPECT_EQ(list.entries()[0].header, at(14, 30));
    EXPECT_EQ(list.entries()[1].header, at(13, 30));
    EXPECT_EQ(DayEntryList::hourStart(at(14, 31), india), at(14, 30));
}

TEST(DayEntryList, isEmptyForADayOfOnlyClipsAndGaps)
{
    DayData data = dayData();
    data.clips = {Clip{}};
    data.gaps = {DayGap{at(9, 0), at(10, 0), DayGap::Kind::idle}};
    const DayEntryList list(ActivityAggregator(data), {}, TimeZone::fixed(0));
    EXPECT_TRUE(list.entries().empty());
    EXPECT_EQ(list.scrollTarget(at(9, 30), std::nullopt), std::nullopt);
}

struct ScrollCase {
    const char* name;
    std::optional<Instant> time;
    std::optional<OverviewSelection> selection;
    std::optional<std::string> target;
};

class DayEntryScroll : public testing::TestWithParam<ScrollCase> {};

TEST_P(DayEntryScroll, findsTheRowOfAMarkedTime)
{
    DayData data = dayData();
    data.spans = {span(5, at(10, 30), at(10, 40), "org.editor", "Editor")};
    data.screenshots = {shot(1, at(10, 10)), shot(2, at(10, 30)), shot(3, at(10, 45))};
    const DayEntryList list(ActivityAggregator(data), {}, TimeZone::fixed(0));
    ASSERT_EQ(ids(list), (std::vector<std::string>{"shot-3", "shot-2", "span-5", "shot-1"}));

    const ScrollCase& c = GetParam();
    const std::optional<std::size_t> target = list.scrollTarget(c.time, c.selection);
    if (!c.target) {
        EXPECT_EQ(target, std::nullopt);
        return;
    }
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(list.entries()[*target].id(), *c.target);
}

INSTANTIATE_TEST_SUITE_P(Table, DayEntryScroll,
    testing::Values(ScrollCase{"exactTime", at(10, 30), std::nullopt, "shot-2"},
                    ScrollCase{"selectedSpanBeforeScreenshotOfSameTime", at(10, 30), OverviewSelection::span(5), "span-5"},
                    ScrollCase{"selectionAtAnotherTime", at(10, 31), OverviewSelection::span(5), "shot-2"},
                    ScrollCase{"betweenRows", at(10, 20), std::nullopt, "shot-1"},
                    ScrollCase{"beforeEveryRow", at(9, 0), std::nullopt, "shot-1"},
                    ScrollCase{"noTime", std::nullopt, OverviewSelection::span(5), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DayEntryTexts, writeTimesAndTitles)
{
    const TimeZone utc = TimeZone::fixed(0);
    EXPECT_EQ(DayEntryList::timeRange(at(9, 5), at(10, 45), utc), "09:05\u201310:45");
    EXPECT_EQ(DayEntryList::meetingTime(DayMeeting{1, at(10, 0), at(10, 45), true, "", ""}, utc),
              "10:00\u2013now \u00b7 45 min");
    EXPECT_EQ(DayEntryList::meetingTime(DayMeeting{1, at(10, 0), at(11, 5), false, "", ""}, utc),
              "10:00\u201311:05 \u00b7 1 h 05");
    EXPECT_EQ(DayEntryList::noteTitle(DayNote(1, at(9, 0), "  ", "\n  first   line \nsecond")), "first line");
    EXPECT_EQ(DayEntryList::noteTitle(DayNote(1, at(9, 0), "", "")), "Untitled");
}

TEST(DayEntryTexts, openOnlyHttpAndHttpsPagesAsLinks)
{
    EXPECT_TRUE(DayEntryList::opensAsLink("https://example.org/a?b"));
    EXPECT_TRUE(DayEntryList::opensAsLink("http://example.org"));
    EXPECT_FALSE(DayEntryList::opensAsLink("HTTP://example.org"));
    EXPECT_FALSE(DayEntryList::opensAsLink("ftp://example.org/file"));
    EXPECT_FALSE(DayEntryList::opensAsLink("javascript:alert(1)"));
    EXPECT_FALSE(DayEntryList::opensAsLink("file:///etc/passwd"));
    EXPECT_FALSE(DayEntryList::opensAsLink("https://"));
}

} // namespace
} // namespace quillmere
