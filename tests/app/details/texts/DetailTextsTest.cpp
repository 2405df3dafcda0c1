#include "app/details/DetailDates.h"
#include "app/details/DetailTexts.h"
#include "app/overview/ClockTime.h"
#include "tests/support/SummaryFixtureDay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace quillmere::test {
namespace {

using ::testing::ElementsAre;
using State = SummaryService::State;
using Kind = DetailTexts::RunLine::Kind;
namespace Fixture = SummaryFixtureDay;

const TimeZone zone = TimeZone::fixed(3600);
constexpr std::string_view today = "2025-03-12";

struct RunCase {
    const char* name;
    State state;
    std::optional<std::int64_t> shownId;
    DetailTexts::RunLine expected;
};

void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunLines : public testing::TestWithParam<RunCase> {};

TEST_P(RunLines, sayWhatTheRunOfTheShownDayIsDoing)
{
    EXPECT_EQ(DetailTexts::runLine(GetParam().state, today, GetParam().shownId), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    SummaryCard, RunLines,
    testing::Values(
        RunCase{"oneScreenshot", State::analysing("2025-03-12", 0, 1), {}, {Kind::progress, "Analysing 1 screenshot\u2026 (0/1)"}},
        RunCase{"twelve", State::analysing("2025-03-12", 3, 12), {}, {Kind::progress, "Analysing 12 screenshots\u2026 (3/12)"}},
        RunCase{"notCountedYet", State::analysing("2025-03-12", 0, 0), {}, {Kind::progress, "Analysing screenshots\u2026"}},
        RunCase{"meetingDigests", State::digesting("2025-03-12", 1, 2), {}, {Kind::progress, "Writing meeting digests 1 of 2\u2026"}},
        RunCase{"pageDigests", State::digestingPages("2025-03-12", 0, 3), {}, {Kind::progress, "Writing page digests 0 of 3\u2026"}},
        RunCase{"writing", State::writing("2025-03-12"), {}, {Kind::progress, "Writing summary\u2026"}},
        RunCase{"oneLeftOut", State::finished("2025-03-12", 9, 1), 9, {Kind::leftOut, "1 screenshot without analysis is not included."}},
        RunCase{"fourLeftOut", State::finished("2025-03-12", 9, 4), 9, {Kind::leftOut, "4 screenshots without analysis are not included."}},
        RunCase{"olderVersionPicked", State::finished("2025-03-12", 9, 4), 8, {}},
        RunCase{"noneLeftOut", State::finished("2025-03-12", 9, 0), 9, {}},
        RunCase{"failed", State::failed("2025-03-12", "The model server is not reachable."), {}, {Kind::failure, "The model server is not reachable."}},
        RunCase{"otherDayRunning", State::digesting("2025-03-11", 0, 1), {}, {Kind::otherDay, "Generating the summary for 2025-03-11\u2026"}},
        RunCase{"otherDayFailed", State::failed("2025-03-11", "no"), {}, {}},
        RunCase{"idle", State{}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SummaryButton, offersARunOnlyWhenNoneGoesOnAndTheDayHasData)
{
    using Button = DetailTexts::SummaryButton;
    EXPECT_EQ(DetailTexts::summaryButton(State{}, today, false, false), (Button{"Generate summary", true, ""}));
    EXPECT_EQ(DetailTexts::summaryButton(State{}, today, true, false), (Button{"Regenerate", true, ""}));
    EXPECT_EQ(DetailTexts::summaryButton(State{}, today, false, true), (Button{"Generate summary", false, ""}));
    EXPECT_EQ(DetailTexts::summaryButton(State::writing("2025-03-12"), today, true, false), (Button{"Regenerate", false, ""}));
    EXPECT_EQ(DetailTexts::summaryButton(State::writing("2025-03-11"), today, true, false),
              (Button{"Regenerate", false, "A summary for another day is being generated"}));
    EXPECT_EQ(DetailTexts::summaryButton(State::failed("2025-03-12", "x"), today, true, false), (Button{"Regenerate", true, ""}));
}

TEST(Coverage, warnsOnlyForTodayWhenMoreThanAMinuteOfActivityIsMissing)
{
    DaySummary summary;
    summary.coversUntil = Fixture::at(17, 5);
    EXPECT_EQ(DetailTexts::coverage(summary, true, Fixture::at(17, 6), zone), (DetailTexts::Coverage{"Covers until 17:05", false}));
    EXPECT_EQ(DetailTexts::coverage(summary, true, Fixture::at(17, 6, 1), zone),
              (DetailTexts::Coverage{"Covers until 17:05 \u2014 newer activity not included", true}));
    EXPECT_EQ(DetailTexts::coverage(summary, false, Fixture::at(20, 0), zone), (DetailTexts::Coverage{"Covers until 17:05", false}));
    EXPECT_EQ(DetailTexts::coverage(summary, true, std::nullopt, zone), (DetailTexts::Coverage{"Covers until 17:05", false}));
}

TEST(TokenLimit, namesTheLimitOfTheRequestWithoutSeparators)
{
    EXPECT_EQ(DetailTexts::tokenLimitNotice(true, "summary"),
              "The reply hit the token limit (64000) \u2014 this summary is incomplete. Regenerate it.");
    EXPECT_EQ(DetailTexts::tokenLimitNotice(false, "digest"),
              "The reply hit the token limit (3000) \u2014 this digest is incomplete. Regenerate it.");
}

TEST(CountLabel, takesThePluralForEveryCountButOne)
{
    EXPECT_EQ(DetailTexts::countLabel(0, "hit", "hits"), "0 hits");
    EXPECT_EQ(DetailTexts::countLabel(1, "person", "people"), "1 person");
    EXPECT_EQ(DetailTexts::countLabel(12000, "day", "days"), "12000 days");
}

TEST(AppShare, roundsHalvesAwayFromZeroAndNeverDividesByZero)
{
    const std::vector<std::pair<double, long>> cases{{50.0, 50}, {12.5, 13}, {12.49, 12}, {0.4, 0}, {100.0, 100}};
    for (const auto& [percent, expected] : cases)
        EXPECT_EQ(DetailTexts::appShare(Seconds(percent * 36.0), Seconds(3600)), expected) << percent;
    EXPECT_EQ(DetailTexts::appShare(Seconds(45 * 60), Seconds(90 * 60)), 50);
    EXPECT_EQ(DetailTexts::appShare(Seconds(10), Seconds(0)), 0);
}

DayData dayWith(std::vector<std::pair<Instant, Instant>> spans, std::vector<Instant> shots)
{
    DayData data;
    data.range = {Fixture::day().start(), Fixture::day().end()};
    for (const auto& [start, end] : spans)
        data.spans.push_back(DaySpan{static_cast<std::int64_t>(data.spans.size() + 1), start, end, {}, false});
    for (Instant at : shots) {
        DayScreenshot shot;
        shot.takenAt = at;
        data.screenshots.push_back(shot);
    }
    return data;
}

TEST(MiniTimelineRange, coversWholeHoursAroundTheDaysActivityAndAtLeastOne)
{
    const auto range = [](const DayData& data) { return DetailTexts::miniTimelineRange(data, zone); };
    EXPECT_EQ(range(dayWith({{Fixture::at(9, 10), Fixture::at(9, 40)}}, {})),
              (InstantRange{Fixture::at(9, 0), Fixture::at(10, 0)}));
    EXPECT_EQ(range(dayWith({{Fixture::at(9, 10), Fixture::at(17, 20)}}, {})),
              (InstantRange{Fixture::at(9, 0), Fixture::at(18, 0)}));
    EXPECT_EQ(range(dayWith({}, {Fixture::at(9, 0)})), (InstantRange{Fixture::at(9, 0), Fixture::at(10, 0)}));
    EXPECT_EQ(range(dayWith({{Fixture::at(11, 0), Fixture::at(11, 30)}}, {Fixture::at(8, 59)})),
              (InstantRange{Fixture::at(8, 0), Fixture::at(12, 0)}));
    const DayData empty = dayWith({}, {});
    EXPECT_EQ(range(empty), empty.range);
}

TEST(MiniTimelineMarks, fallOnTheEvenHoursOfTheClockWhereverTheRangeStarts)
{
    const auto marks = [](Instant start, Instant end) {
        std::vector<std::string> hours;
        for (Instant mark : DetailTexts::miniTimelineMarks({start, end}, zone)) {
            const auto local = static_cast<long long>(epochSeconds(mark)) + zone.offsetSeconds(mark);
            const long long seconds = (local % 86400 + 86400) % 86400;
            char hour[8];
            std::snprintf(hour, sizeof hour, "%02lld%s", seconds / 3600, seconds % 3600 == 0 ? "" : "+");
            hours.push_back(hour);
        }
        return hours;
    };
    EXPECT_THAT(marks(Fixture::at(9, 0), Fixture::at(18, 0)), ElementsAre("10", "12", "14", "16", "18"));
    EXPECT_THAT(marks(Fixture::at(8, 0), Fixture::at(12, 0)), ElementsAre("08", "10", "12"));
    EXPECT_THAT(marks(Fixture::at(9, 0), Fixture::at(10, 0)), ElementsAre("10"));
    EXPECT_THAT(marks(Fixture::at(9, 10), Fixture::at(9, 50)), ElementsAre());
    EXPECT_THAT(marks(Fixture::at(0, 0), Fixture::at(5, 0)), ElementsAre("00", "02", "04"));
}

TEST(MiniTimelineMarks, followTheClockAcrossTheNightItSkipsAnHour)
{
    // Berlin, 30 March 2025: 02:00 is skipped; from midnight to six the even hours are 00, 04 and 06.
    const auto berlin = TimeZone::named("Europe/Berlin");
    ASSERT_TRUE(berlin);
    const Instant midnight = instantFromEpochSeconds(1743289200);
    const Instant six = instantFromEpochSeconds(1743307200);
    const auto marks = DetailTexts::miniTimelineMarks({midnight, six}, *berlin);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0], midnight);
    EXPECT_EQ(marks[1], midnight + Seconds(3 * 3600)); // 04:00 summer time, three hours after midnight
    EXPECT_EQ(marks[2], six);
}

TEST(AwayTime, sumsTheGapsOfEveryKind)
{
    std::vector<DayGap> gaps;
    for (DayGap::Kind kind : {DayGap::Kind::idle, DayGap::Kind::locked, DayGap::Kind::asleep, DayGap::Kind::paused,
                              DayGap::Kind::noData})
        gaps.push_back(DayGap{Fixture::at(8, 0), Fixture::at(8, 10), kind});
    EXPECT_EQ(DetailTexts::awayTime(gaps), Seconds(50 * 60));
}

TEST(TopApps, keepsEightAppsAndAddsUpTheRest)
{
    std::vector<TimeTotal> totals;
    for (int i = 0; i < 8; ++i)
        totals.push_back(TimeTotal{"app" + std::to_string(i), "App", Seconds(100 - i)});
    EXPECT_EQ(DetailTexts::topApps(totals).apps.size(), 8u);
    EXPECT_EQ(DetailTexts::topApps(totals).otherSeconds, Seconds(0));
    totals.push_back(TimeTotal{"ninth", "Ninth", Seconds(7)});
    totals.push_back(TimeTotal{"tenth", "Tenth", Seconds(3)});
    const DetailTexts::TopApps top = DetailTexts::topApps(totals);
    EXPECT_EQ(top.apps.size(), 8u);
    EXPECT_EQ(top.apps.back().id, "app7");
    EXPECT_EQ(top.otherSeconds, Seconds(10));
}

Todo todo(int line, const std::u16string& text, bool done)
{
    Todo item;
    item.line = line;
    item.text = text;
    item.done = done;
    return item;
}

TEST(TodoFilter, keepsTheTodosOfEachGroupThatPassAndDropsEmptyGroups)
{
    TodoGroup note{TodoSource::note(1), u"Plan", Fixture::at(9, 0), 3600,
                   {todo(0, u"a", false), todo(1, u"b", true), todo(2, u"c", false), todo(3, u"d", true), todo(4, u"e", false)}};
    TodoGroup meeting{TodoSource::meeting(2), u"Standup", Fixture::at(8, 0), 3600, {todo(0, u"f", false)}};
    const auto texts = [](const std::vector<TodoGroup>& groups) {
        std::vector<std::u16string> all;
        for (const TodoGroup& group : groups) {
            for (const Todo& item : group.todos)
                all.push_back(item.text);
        }
        return all;
    };
    using Filter = OverviewModel::TodoFilter;
    EXPECT_THAT(texts(DetailTexts::filterTodos({note, meeting}, Filter::open)), ElementsAre(u"a", u"c", u"e", u"f"));
    EXPECT_THAT(texts(DetailTexts::filterTodos({note, meeting}, Filter::done)), ElementsAre(u"b", u"d"));
    EXPECT_EQ(DetailTexts::filterTodos({note, meeting}, Filter::done).size(), 1u);
    EXPECT_EQ(texts(DetailTexts::filterTodos({note, meeting}, Filter::all)).size(), 6u);
    EXPECT_EQ(DetailTexts::noTodos(Filter::open), "No open todos");
    EXPECT_EQ(DetailTexts::noTodos(Filter::done), "No done todos");
    EXPECT_EQ(DetailTexts::noTodos(Filter::all), "No todos");
}

TEST(TodoGroupTitle, trimsBlanksAndTabsAndNamesAnUntitledSource)
{
    const auto title = [](TodoSource source, std::u16string text) {
        return DetailTexts::todoGroupTitle(TodoGroup{source, std::move(text), Fixture::at(9, 0), 0, {}});
    };
    EXPECT_EQ(title(TodoSource::note(1), u" \t "), u"Untitled note");
    EXPECT_EQ(title(TodoSource::meeting(1), u""), u"Untitled meeting");
    EXPECT_EQ(title(TodoSource::note(1), u"  Plan\t"), u"Plan");
}

TEST(TodoGroupTime, saysTodayOrTheDateWithTheYearOnlyWhenItIsAnother)
{
    const Instant now = Fixture::at(18, 0);
    EXPECT_EQ(DetailDates::todoGroupTime(Fixture::at(9, 5), now, zone, "en_GB"), "Today 09:05");
    EXPECT_EQ(DetailDates::todoGroupTime(Fixture::at(9, 5) - Seconds(86400), now, zone, "en_GB"), "Tue, 11 Mar 09:05");
    EXPECT_EQ(DetailDates::todoGroupTime(Fixture::at(9, 5) - Seconds(86400 * 365), now, zone, "en_GB"),
              "Tue, 12 Mar 2024 09:05");
    EXPECT_EQ(DetailDates::noteDate(Fixture::at(9, 5), now, zone, "en_GB"), "09:05");
    EXPECT_EQ(DetailDates::noteDate(Fixture::at(9, 5) - Seconds(86400), now, zone, "en_GB"), "11 Mar 09:05");
}

struct DateAndTimeCase {
    const char* locale;
    const char* text;
};

class DateAndTimes : public testing::TestWithParam<DateAndTimeCase> {};

// A version's date beside "Covers until": both times must read alike. Under LANG=C.UTF-8 (en_US_POSIX)
// the clock is 24-hour, not the 12-hour time of the platform's short time style.
TEST_P(DateAndTimes, writeTheTimeAsTheClockTimesBesideThem)
{
    const Instant instant = instantFromEpochSeconds(1797475620); // 2026-12-17 02:47 UTC
    const TimeZone utc = TimeZone::fixed(0);
    const std::string text = DetailDates::dateAndTime(instant, utc, GetParam().locale);
    EXPECT_EQ(text, GetParam().text);
    EXPECT_TRUE(text.ends_with(formatClockTime(instant, utc, GetParam().locale))) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, DateAndTimes,
                         testing::Values(DateAndTimeCase{"en_US_POSIX", "Dec 17, 2026, 02:47"},
                                         DateAndTimeCase{"en_US", "Dec 17, 2026, 2:47\u202fAM"},
                                         DateAndTimeCase{"en_GB", "17 Dec 2026, 02:47"},
                                         DateAndTimeCase{"de_DE", "17.12.2026, 02:47"}));

DayMeeting meeting(std::int64_t id, Instant start, Instant end)
{
    return DayMeeting{id, start, end, false, "M" + std::to_string(id), ""};
}

TEST(MeetingAt, includesBothEndsAndTakesTheFirstInTheDaysOrder)
{
    const std::vector<DayMeeting> meetings{meeting(1, Fixture::at(10, 0), Fixture::at(10, 30)),
                                           meeting(2, Fixture::at(10, 20), Fixture::at(11, 0))};
    EXPECT_EQ(DetailTexts::meetingAt(Fixture::at(10, 0), meetings)->id, 1);
    EXPECT_EQ(DetailTexts::meetingAt(Fixture::at(10, 25), meetings)->id, 1);
    EXPECT_EQ(DetailTexts::meetingAt(Fixture::at(10, 30), meetings)->id, 1);
    EXPECT_EQ(DetailTexts::meetingAt(Fixture::at(11, 0), meetings)->id, 2);
    EXPECT_FALSE(DetailTexts::meetingAt(Fixture::at(11, 0, 1), meetings));
}

TEST(ContactScreens, keepDescribedShotsInTheContactLeavingOutPrivatePeriodicOnes)
{
    const ForegroundState bank{"com.bank", "Bank", std::nullopt, std::nullopt};
    const ForegroundState editor{"org.editor", "Editor", std::nullopt, std::nullopt};
    const auto shot = [](std::int64_t id, Instant at, ForegroundState window, ScreenshotKind kind,
                         std::optional<std::string> analysis) {
        DayScreenshot item;
        item.id = id;
        item.takenAt = at;
        item.window = std::move(window);
        item.kind = kind;
        item.analysis = std::move(analysis);
        return item;
    };
    Contact contact;
    contact.start = Fixture::at(10, 0);
    contact.end = Fixture::at(10, 30);
    const std::vector<DayScreenshot> shots{
        shot(1, Fixture::at(10, 0), editor, ScreenshotKind::periodic, "start"),
        shot(2, Fixture::at(10, 10), bank, ScreenshotKind::periodic, "private"),
        shot(3, Fixture::at(10, 12), bank, ScreenshotKind::marked, "marked"),
        shot(4, Fixture::at(10, 15), editor, ScreenshotKind::periodic, std::nullopt),
        shot(5, Fixture::at(10, 30), editor, ScreenshotKind::periodic, "end"),
        shot(6, Fixture::at(10, 31), editor, ScreenshotKind::periodic, "after")};
    const PrivateRules rules({PrivateRule(Uuid::random(), "com.bank", std::nullopt, std::nullopt, std::nullopt)});
    std::vector<std::int64_t> ids;
    for (const DayScreenshot& kept : DetailTexts::contactScreens(contact, shots, rules))
        ids.push_back(kept.id);
    EXPECT_THAT(ids, ElementsAre(1, 3, 5));
}

TEST(ClipTexts, nameThePageAndTellWhenItWasClippedAgain)
{
    Clip clip = Clip::make(1, Fixture::at(15, 2), Fixture::at(15, 15), 3600, "com.google.Chrome",
                           "https://News.Example/release#top", "", "text");
    EXPECT_EQ(DetailTexts::clipHeading(clip), "https://News.Example/release#top");
    EXPECT_EQ(DetailTexts::clipWindowTitle(clip), "news.example");
    EXPECT_EQ(DetailTexts::clipOriginLine(clip, zone), "news.example \u00b7 15:02, updated 15:15");
    clip.clippedAt = clip.firstClippedAt;
    clip.title = "Release";
    EXPECT_EQ(DetailTexts::clipOriginLine(clip, zone), "news.example \u00b7 15:02");
    EXPECT_EQ(DetailTexts::clipWindowTitle(clip), "Release");
}

struct Version {
    std::int64_t id;
};

TEST(ShownVersion, isThePickedOneElseTheNewest)
{
    const std::vector<Version> versions{{4}, {7}, {9}};
    EXPECT_EQ(DetailTexts::shownVersion(versions, std::nullopt).version->id, 9);
    EXPECT_TRUE(DetailTexts::shownVersion(versions, std::nullopt).isLatest);
    EXPECT_EQ(DetailTexts::shownVersion(versions, 4).version->id, 4);
    EXPECT_FALSE(DetailTexts::shownVersion(versions, 4).isLatest);
    EXPECT_EQ(DetailTexts::shownVersion(versions, 5).version->id, 9);
    EXPECT_FALSE(DetailTexts::shownVersion(std::vector<Version>{}, 4).version);
    EXPECT_TRUE(DetailTexts::shownVersion(std::vector<Version>{}, 4).isLatest);
}

} // namespace
} // namespace quillmere::test
