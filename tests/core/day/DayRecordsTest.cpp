#include "core/day/DayData.h"

#include <gtest/gtest.h>

using namespace quillmere;

namespace {

const Instant noon = instantFromEpochSeconds(1741777200);

DayNote note(std::string title, std::string body)
{
    return DayNote(1, noon, std::move(title), std::move(body));
}

} // namespace

TEST(DayNoteTest, showsTheTitleOrElseTheFirstBodyLineWithWords)
{
    EXPECT_EQ(note("  Weekly   plan\t", "body").displayTitle(), "Weekly plan");
    EXPECT_EQ(note("", "\n\n   \n  two  words \nmore").displayTitle(), "two words");
    EXPECT_EQ(note(" \n ", "\u2028\u00a0\rfirst\u2029second").displayTitle(), "first");
    EXPECT_EQ(note("", "").displayTitle(), "");
}

TEST(DayNoteTest, isEmptyWhenTitleAndBodyHoldOnlyWhiteSpace)
{
    EXPECT_TRUE(note("", "").isEmpty());
    EXPECT_TRUE(note(" \t", "\n\u00a0\u3000\r\n").isEmpty());
    EXPECT_FALSE(note("", " . ").isEmpty());
    EXPECT_FALSE(note("x", "").isEmpty());
}

TEST(DayNoteTest, takesItsCreationAsLastSaveWhenGivenNone)
{
    EXPECT_EQ(note("a", "b").updatedAt, noon);
    EXPECT_EQ(DayNote(1, noon, noon + Seconds(5), "a", "b").updatedAt, noon + Seconds(5));
}

TEST(DayGapTest, namesItsKindsByTheirTexts)
{
    for (const auto& [kind, text] : std::vector<std::pair<DayGap::Kind, std::string>>{
             {DayGap::Kind::idle, "idle"},
             {DayGap::Kind::locked, "locked"},
             {DayGap::Kind::asleep, "asleep"},
             {DayGap::Kind::paused, "paused"},
             {DayGap::Kind::noData, "no data"}}) {
        EXPECT_EQ(DayGap::kindText(kind), text);
        EXPECT_EQ(DayGap::kindFromText(text), kind);
    }
    EXPECT_EQ(DayGap::kindFromText("noData"), std::nullopt);
}

TEST(DayDataTest, isEmptyWithOnlyGapsButNotWithOnlyAClip)
{
    DayData data;
    data.gaps.push_back(DayGap{noon, noon + Seconds(600), DayGap::Kind::idle});
    EXPECT_TRUE(data.isEmpty());

    data.clips.push_back(Clip{});
    EXPECT_FALSE(data.isEmpty());
}

TEST(DayDataTest, lastActivityIsTheLaterOfTheLastSpanEndAndTheLastScreenshot)
{
    DayData data;
    EXPECT_EQ(data.lastActivity(), std::nullopt);

    data.screenshots.push_back(DayScreenshot{.id = 1, .takenAt = noon + Seconds(900)});
    EXPECT_EQ(data.lastActivity(), noon + Seconds(900));

    // The last elements in list order count, not the greatest values.
    data.spans.push_back(DaySpan{1, noon, noon + Seconds(3600), {}, false});
    data.spans.push_back(DaySpan{2, noon, noon + Seconds(600), {}, false});
    EXPECT_EQ(data.lastActivity(), noon + Seconds(900));

    data.spans.push_back(DaySpan{3, noon, noon + Seconds(1200), {}, true});
    EXPECT_EQ(data.lastActivity(), noon + Seconds(1200));
}
