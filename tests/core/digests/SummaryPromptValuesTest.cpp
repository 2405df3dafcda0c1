#include "core/digests/LogBuilder.h"

#include "tests/support/SummaryFixtureDay.h"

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

TEST(SummaryPromptValues, fillAUserPromptForARecordedDayWithTheRetiredPlaceholdersRemoved)
{
    namespace fixture = test::SummaryFixtureDay;
    const std::string prompt =
        LogBuilder::removingRetiredPlaceholders("Write the summary of {{date}}.{{private}}\n\nLog:\n{{log}}\n\n"
                                                "Voice notes: {{voice}}");

    const std::string rendered = PromptTemplate::renderAppendingMissing(
        prompt, LogBuilder::promptValues(fixture::day(), fixture::load(), fixture::rules(), LogBuilder::minSpanSeconds,
                                         fixture::meetingDigests(), fixture::pageDigests()));

    EXPECT_EQ(rendered,
              "Write the summary of Wed 12 Mar 2025 (04:00 \u2013 Thu 13 Mar 04:00).\n\n"
              "Log:\n" +
                  std::string(fixture::expectedLog) +
                  "\n\n"
                  "Voice notes: none\n\n"
                  "Time per app:\n"
                  "Text Editor  2h 23m\n"
                  "Code  1h 4m\n"
                  "Microsoft Teams  30m\n"
                  "Terminal  25m\n"
                  "Google Chrome  20m\n"
                  "Calculator  1m\n\n"
                  "Marked moments (I marked these as important; mention each one with its time in the summary):\n"
                  "10:15  [marked] Whiteboard sketch \u2014 Note: cache design\n"
                  "15:05  [marked] Note: Check the release date\n\n"
                  "Meetings with their digest or my notes (describe each meeting and use its digest or my notes for "
                  "its decisions and action items):\n"
                  "10:00-10:30  Design review\n"
                  "Agreed to ship the cache.\n"
                  "Owner: Ana.\n\n"
                  "16:00-16:30  Standup\n"
                  "Nothing blocking.\n\n"
                  "Pages I clipped while working, with their digest (give them their own Pages read section with "
                  "what each was about):\n"
                  "15:02  Release notes  https://news.example/release\n"
                  "What changed in 2.0.\n\n"
                  "- faster sync\n\n"
                  "17:10  Recipes  https://food.example/pie\n"
                  "(no digest)\n\n"
                  "My notes (written or spoken by me during the day; give them their own Notes section):\n"
                  "16:10  Standup notes\n"
                  "- [ ] write tests\n\n"
                  "17:00  Groceries\n"
                  "milk\n"
                  "eggs");
}
