#include "core/digests/LogBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using LogBuilder::Digests;
using PromptTemplate::Value;

namespace {

const TimeZone utc = TimeZone::fixed(0);
const DayRange wednesday(DayRange::Date{2025, 3, 12}, 0, utc);
const ForegroundState editor{"org.gnome.TextEditor", "Text Editor", "plan.md", std::nullopt};
const ForegroundState bank{"org.example.Bank", "Bank", std::nullopt, std::nullopt};

Instant at(int hours, int minutes)
{
    return wednesday.start() + Seconds(hours * 3600.0 + minutes * 60.0);
}

DayData day()
{
    DayData data;
    data.range = InstantRange{wednesday.start(), wednesday.end()};
    data.idleThreshold = Seconds(300);
    return data;
}

std::string valueOf(const std::vector<Value>& values, const std::string& name)
{
    for (const Value& value : values)
        if (value.name == name)
            return value.text;
    ADD_FAILURE() << "no value " << name;
    return {};
}

std::vector<Value> values(const DayData& data, const PrivateRules& rules = {}, const Digests& digests = {},
                          const Digests& pageDigests = {})
{
    return LogBuilder::promptValues(wednesday, data, rules, LogBuilder::minSpanSeconds, digests, pageDigests);
}

} // namespace

TEST(SummaryPromptValues, anEmptyDayHasItsDateEmptyLogAndTotalsAndNoneElsewhere)
{
    const auto result = values(day());

    std::vector<std::string> names;
    for (const Value& value : result)
        names.push_back(value.name);
    EXPECT_THAT(names, ::testing::ElementsAre("date", "log", "app_totals", "marked", "meetings", "pages", "notes"));
    EXPECT_EQ(valueOf(result, "date"), wednesday.longText());
    EXPECT_EQ(valueOf(result, "log"), "");
    EXPECT_EQ(valueOf(result, "app_totals"), "");
    for (const char* name : {"marked", "meetings", "pages", "notes"})
        EXPECT_EQ(valueOf(result, name), "none") << name;
    EXPECT_EQ(result[3].label, LogBuilder::markedLabel);
}

TEST(SummaryPromptValues, aMeetingShowsItsDigestElseItsNotesElseItsFirstLineAlone)
{
    DayData data = day();
    data.meetings = {DayMeeting{1, at(9, 0), at(9, 30), false, "Closed", "my notes"},
                     DayMeeting{2, at(10, 0), at(10, 30), true, "Open", "  open notes\n\n- item  "},
                     DayMeeting{3, at(11, 0), at(11, 30), false, "Blank", " \n "}};

    EXPECT_EQ(valueOf(values(data, {}, {{1, " The digest "}, {2, "ignored while open"}}), "meetings"),
              "09:00-09:30  Closed\nThe digest\n\n"
              "10:00-10:30  Open\nopen notes\n\n- item\n\n"
              "11:00-11:30  Blank");
}

TEST(SummaryPromptValues, notesOfADigestedMeetingAreLeftToItsDigest)
{
    DayData data = day();
    data.meetings = {DayMeeting{1, at(9, 0), at(9, 30), false, "Review", ""}};
    data.notes = {DayNote(1, at(9, 10), "During", "said yes"), DayNote(2, at(12, 0), "Later", "\n  body  \n")};

    EXPECT_EQ(valueOf(values(data, {}, {{1, "Digest"}}), "notes"), "12:00  Later\nbody");
    const auto undigested = values(data);
    EXPECT_EQ(valueOf(undigested, "notes"), "09:10  During\nsaid yes\n\n12:00  Later\nbody");
    EXPECT_THAT(valueOf(undigested, "log"), ::testing::HasSubstr("09:10  [note] During\n"));
}

TEST(SummaryPromptValues, pagesWithoutAUsableDigestSaySo)
{
    DayData data = day();
    Clip page;
    page.id = 4;
    page.firstClippedAt = at(9, 10);
    page.clippedAt = at(15, 40);
    page.bundleId = "com.google.Chrome";
    page.title = "Docs";
    page.url = "https://a.test/";
    data.clips = {page};

    EXPECT_EQ(valueOf(values(data), "pages"), "09:10  Docs  https://a.test/\n(no digest)");
    EXPECT_EQ(valueOf(values(data, {}, {}, {{4, "  \n "}}), "pages"), "09:10  Docs  https://a.test/\n(no digest)");
    EXPECT_EQ(valueOf(values(data, {}, {}, {{4, " About docs. "}}), "pages"), "09:10  Docs  https://a.test/\nAbout docs.");
}

TEST(SummaryPromptValues, totalsCountShortSpansButNoPrivateTime)
{
    DayData data = day();
    data.spans = {DaySpan{1, at(9, 0), at(9, 0) + Seconds(10), editor, false},
                  DaySpan{2, at(10, 0), at(11, 1), ForegroundState{"code", "Code", std::nullopt, std::nullopt}, false},
                  DaySpan{3, at(12, 0), at(12, 45), bank, false}};
    const PrivateRules rules({PrivateRule(Uuid::random(), bank.bundleId, std::nullopt, std::nullopt, std::nullopt)});

    EXPECT_EQ(valueOf(values(data, rules), "app_totals"), "Code  1h 1m\nText Editor  <1m");
}

TEST(SummaryPromptValues, retiredPlaceholdersAreReplacedExactlyAndEverywhere)
{
    EXPECT_EQ(LogBuilder::removingRetiredPlaceholders("A {{voice}} B {{voice}} C{{private}}D {{Private}}"),
              "A none B none CD {{Private}}");
}
