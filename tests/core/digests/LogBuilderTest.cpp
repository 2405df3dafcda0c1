#include "core/digests/LogBuilder.h"

#include "tests/support/SummaryFixtureDay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using LogBuilder::Digests;

namespace {

const TimeZone utc = TimeZone::fixed(0);
const Instant midnight = instantFromEpochSeconds(1741737600.0); // 2025-03-12 00:00 UTC

const ForegroundState editor{"org.gnome.TextEditor", "Text Editor", "plan.md", std::nullopt};
const ForegroundState terminal{"org.gnome.Terminal", "Terminal", std::nullopt, std::nullopt};
const ForegroundState bank{"org.example.Bank", "Bank", std::nullopt, std::nullopt};

Instant at(int hours, int minutes, double seconds = 0)
{
    return midnight + Seconds(hours * 3600.0 + minutes * 60.0 + seconds);
}

DaySpan span(std::int64_t id, Instant start, Instant end, const ForegroundState& state)
{
    return DaySpan{id, start, end, state, false};
}

DayMeeting meeting(std::int64_t id, Instant start, Instant end, std::string title = "Review", bool open = false)
{
    return DayMeeting{id, start, end, open, std::move(title), ""};
}

DayScreenshot shot(Instant takenAt, std::optional<std::string> analysis, ScreenshotKind kind = ScreenshotKind::periodic,
                   std::optional<std::string> note = std::nullopt)
{
    DayScreenshot screenshot;
    screenshot.takenAt = takenAt;
    screenshot.analysis = std::move(analysis);
    screenshot.kind = kind;
    screenshot.note = std::move(note);
    screenshot.window = editor;
    return screenshot;
}

Clip clip(std::int64_t id, Instant first, std::string title, std::string url)
{
    Clip clip;
    clip.id = id;
    clip.firstClippedAt = first;
    clip.clippedAt = first;
    clip.bundleId = "com.google.Chrome";
    clip.title = std::move(title);
    clip.url = std::move(url);
    return clip;
}

DayData day()
{
    DayData data;
    data.range = InstantRange{midnight, midnight + Seconds(86400)};
    data.idleThreshold = Seconds(300);
    return data;
}

PrivateRules privateApp(const ForegroundState& state)
{
    return PrivateRules({PrivateRule(Uuid::random(), state.bundleId, std::nullopt, std::nullopt, std::nullopt)});
}

std::string log(const DayData& data, const PrivateRules& rules = {}, const Digests& digests = {},
                const Digests& pageDigests = {}, bool noteBodies = false)
{
    return LogBuilder::build(data, rules, LogBuilder::minSpanSeconds, utc, digests, pageDigests, noteBodies);
}

} // namespace

TEST(LogBuilder, anEmptyDayGivesTheEmptyText)
{
    EXPECT_EQ(log(day()), "");
}

TEST(LogBuilder, entriesOfOneInstantKeepTheKindOrder)
{
    DayData data = day();
    data.spans = {span(1, at(9, 0), at(9, 10), editor)};
    data.meetings = {meeting(7, at(9, 0), at(9, 30))};
    data.notes = {DayNote(3, at(9, 0), "Plan", "")};
    data.screenshots = {shot(at(9, 0), "Editing")};

    EXPECT_EQ(log(data), "09:00-09:30  [meeting] Review\n"
                         "09:00-09:10  Text Editor  \"plan.md\"\n"
                         "09:00  [screen] Editing\n"
                         "09:00  [note] Plan");
}

TEST(LogBuilder, aShortExcursionDoesNotBreakARunButALongPrivateOneDoes)
{
    struct Case {
        const char* what;
        ForegroundState middle;
        double middleSeconds;
        PrivateRules rules;
        std::string expected;
    };
    const Case cases[] = {
        {"20 s in another app", terminal, 20, {}, "09:00-09:20  Text Editor  \"plan.md\""},
        {"20 s in a private app", bank, 20, privateApp(bank), "09:00-09:20  Text Editor  \"plan.md\""},
        {"5 min in a private app", bank, 300, privateApp(bank),
         "09:00-09:10  Text Editor  \"plan.md\"\n09:15-09:25  Text Editor  \"plan.md\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DayData data = day();
        const Instant back = at(9, 10) + Seconds(c.middleSeconds);
        data.spans = {span(1, at(9, 0), at(9, 10), editor), span(2, at(9, 10), back, c.middle),
                      span(3, back, back + Seconds(600), editor)};
        EXPECT_EQ(log(data, c.rules), c.expected);
    }
}

TEST(LogBuilder, aDigestedMeetingCutsTheSpansAcrossItAndOtherMeetingsDoNot)
{
    DayData data = day();
    data.idleThreshold = Seconds(3600);
    data.spans = {span(1, at(9, 50), at(10, 40), editor)};
    const std::string spanAcross = "09:50-10:40  Text Editor  \"plan.md\"";
    struct Case {
        const char* what;
        bool open;
        Digests digests;
    };
    const Case whole[] = {
        {"no digest", false, {}},
        {"blank digest", false, {{7, " \n "}}},
        {"still open", true, {{7, "Agreed on the plan."}}},
    };
    for (const Case& c : whole) {
        SCOPED_TRACE(c.what);
        data.meetings = {meeting(7, at(10, 0), at(10, 30), "Review", c.open)};
        EXPECT_THAT(log(data, {}, c.digests), ::testing::HasSubstr(spanAcross));
    }
    data.meetings = {meeting(7, at(10, 0), at(10, 30))};
    EXPECT_EQ(log(data, {}, {{7, "Agreed on the plan.\n  Next: ship."}}),
              "09:50-10:00  Text Editor  \"plan.md\"\n"
              "10:00-10:30  [meeting] Review\n    Agreed on the plan.\n      Next: ship.\n"
              "10:30-10:40  Text Editor  \"plan.md\"");
}

TEST(LogBuilder, leavesOutScreenshotsAndNotesThatADigestedMeetingTells)
{
    DayData data = day();
    data.meetings = {meeting(7, at(10, 0), at(10, 30))};
    data.screenshots = {shot(at(10, 30), "At the end"), shot(at(10, 30, 1), "A second later"),
                        shot(at(10, 35), std::nullopt, ScreenshotKind::marked, "five minutes after"),
                        shot(at(10, 41), std::nullopt, ScreenshotKind::marked, "eleven minutes after")};
    data.notes = {DayNote(1, at(10, 10), "During", "body"), DayNote(2, at(11, 0), "Later", "body")};

    EXPECT_EQ(log(data, {}, {{7, "Digest"}}), "10:00-10:30  [meeting] Review\n    Digest\n"
                                              "10:30  [screen] A second later\n"
                                              "10:41  [marked] Note: eleven minutes after\n"
                                              "11:00  [note] Later");
}

TEST(LogBuilder, writesEachKindOfLineAsTheModelReadsIt)
{
    DayData data = day();
    data.meetings = {meeting(1, at(8, 0), at(8, 30), "Weekly\n  sync   call")};
    data.spans = {span(2, at(9, 0), at(9, 5), ForegroundState{"org.gnome.Terminal", "Terminal", std::nullopt, std::nullopt}),
                  span(3, at(9, 5), at(9, 10),
                       ForegroundState{"com.google.Chrome", "Google Chrome", std::nullopt, "https://a.test/"}),
                  span(4, at(9, 10), at(9, 20), ForegroundState{"code", "Code", "two  blanks", std::nullopt})};
    data.gaps = {DayGap{at(12, 0), at(12, 45), DayGap::Kind::locked}, DayGap{at(13, 0), at(13, 30), DayGap::Kind::noData}};
    data.screenshots = {shot(at(14, 0), "First line\n  second line"),
                        shot(at(14, 5), std::nullopt, ScreenshotKind::marked),
                        shot(at(14, 6), "Seen", ScreenshotKind::marked, "Call back")};
    data.clips = {clip(5, at(15, 0), "  ", "https://b.test/page")};

    EXPECT_EQ(log(data, {}, {}, {{5, "\n  indented\n\n"}}),
              "08:00-08:30  [meeting] Weekly sync call\n"
              "09:00-09:05  Terminal\n"
              "09:05-09:10  Google Chrome  https://a.test/\n"
              "09:10-09:20  Code  \"two  blanks\"\n"
              "12:00-12:45  (locked)\n"
              "14:00  [screen] First line second line\n"
              "14:06  [marked] Seen \u2014 Note: Call back\n"
              "15:00  [page] https://b.test/page\n"
              "      indented");
}

TEST(LogBuilder, privateRulesLeaveOutPeriodicShotsAndPagesButNeverMarkedMoments)
{
    DayData data = day();
    data.screenshots = {shot(at(9, 0), "Private screen"), shot(at(9, 1), "Private mark", ScreenshotKind::marked)};
    data.clips = {clip(5, at(9, 2), "Docs", "https://b.test/")};
    PrivateRules rules({PrivateRule(Uuid::random(), editor.bundleId, std::nullopt, std::nullopt, std::nullopt),
                        PrivateRule(Uuid::random(), std::nullopt, std::nullopt, "b.test", std::nullopt)});

    EXPECT_EQ(log(data, rules), "09:01  [marked] Private mark");
}

TEST(LogBuilder, noteBodiesAreIndentedOnlyWhenAsked)
{
    DayData data = day();
    data.notes = {DayNote(1, at(9, 0), "", "\n  Shopping list\nmilk"), DayNote(2, at(9, 5), " ", "\n\t")};

    EXPECT_EQ(log(data), "09:00  [note] Shopping list");
    EXPECT_EQ(log(data, {}, {}, {}, true), "09:00  [note] Shopping list\n      Shopping list\n    milk");
}

TEST(LogBuilder, splitsLinesAtEveryKindOfLineBreak)
{
    EXPECT_EQ(LogBuilder::indented("a\r\nb\rc\u2028d\u0085e\vf\fg\u2029h"),
              "    a\n    b\n    c\n    d\n    e\n    f\n    g\n    h");
    EXPECT_EQ(LogBuilder::collapsed("\u00a0 a \t\n b\u2003"), "a b");
}

TEST(LogBuilder, writesClockTimesInTheCalendarsZone)
{
    EXPECT_EQ(LogBuilder::clockTime(at(23, 59, 59), TimeZone::fixed(3600)), "00:59");
    EXPECT_EQ(LogBuilder::clockTime(at(0, 5), TimeZone::fixed(-3600)), "23:05");
}

TEST(LogBuilder, writesTheLogOfARecordedDayLineForLine)
{
    namespace fixture = test::SummaryFixtureDay;
    const DayData data = fixture::load();

    EXPECT_EQ(LogBuilder::build(data, fixture::rules(), LogBuilder::minSpanSeconds, fixture::day().calendar(),
                                fixture::meetingDigests(), fixture::pageDigests(), false),
              fixture::expectedLog);
}

TEST(LogBuilder, theReducedThresholdLeavesOutTheSpansUnderTwoMinutes)
{
    namespace fixture = test::SummaryFixtureDay;
    std::string expected(fixture::expectedLog);
    expected.erase(expected.find(fixture::ninetySecondSpanLine), fixture::ninetySecondSpanLine.size() + 1);

    EXPECT_EQ(LogBuilder::build(fixture::load(), fixture::rules(), LogBuilder::reducedMinSpanSeconds,
                                fixture::day().calendar(), fixture::meetingDigests(), fixture::pageDigests(), false),
              expected);
}
