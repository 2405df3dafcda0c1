#include "core/day/ActivityAggregator.h"
#include "core/day/FormatDuration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const Instant nine = instantFromEpochSeconds(1741766400); // 2025-03-12 09:00 CET

Instant t(double seconds)
{
    return nine + Seconds(seconds);
}

ForegroundState editor(const char* title)
{
    return ForegroundState{"org.gnome.TextEditor", "Text Editor", title, std::nullopt};
}

ForegroundState chrome(const char* url)
{
    return ForegroundState{"com.google.Chrome", "Google Chrome", "Docs", url};
}

const ForegroundState terminal{"org.gnome.Terminal", "Terminal", "bash", std::nullopt};

DayData dayOf(std::vector<DaySpan> spans, Seconds idleThreshold = Seconds(300))
{
    return DayData{.range = {t(-3600), t(86400)}, .spans = std::move(spans), .idleThreshold = idleThreshold};
}

DaySpan span(std::int64_t id, const ForegroundState& state, double start, double end)
{
    return DaySpan{id, t(start), t(end), state, false};
}

// One app per span, named "App 1", "App 2" …, each span a minute longer than the next.
DayData dayWithApps(int count)
{
    std::vector<DaySpan> spans;
    for (int i = 0; i < count; ++i) {
        const ForegroundState state{"app." + std::to_string(i + 1), "App " + std::to_string(i + 1), std::nullopt,
                                    std::nullopt};
        spans.push_back(span(i + 1, state, 3600.0 * i, 3600.0 * i + 60.0 * (count - i)));
    }
    return dayOf(spans);
}

} // namespace

TEST(ActivityAggregatorTest, mergesTotalsAndLanesAHandWorkedDay)
{
    const ActivityAggregator day(dayOf({
        span(1, editor("plan.md"), 0, 600),
        span(2, editor("plan.md"), 700, 1000),  // 100 s after 1: joins its run
        span(3, chrome("https://www.example.org/a"), 1000, 1900),
        span(4, terminal, 1900, 2200),
        span(5, chrome("https://www.example.org/b"), 2200, 2500), // another page: a run of its own
        span(6, editor("plan.md"), 2600, 2900), // the run of 1 and 2 ended for good at span 3
        span(7, editor("plan.md"), 2700, 2800), // inside 6: joins, the end stays
        span(8, editor("notes.md"), 3300, 3600),
    }));

    // Runs: 1+2 (0–1000, 600 + 300 active), 3, 4, 5, 6+7 (2600–2900, 300 + 100 active), 8.
    EXPECT_THAT(day.merged(),
                ElementsAre(MergedSpan{t(0), t(1000), editor("plan.md"), Seconds(900), {1, 2}},
                            MergedSpan{t(1000), t(1900), chrome("https://www.example.org/a"), Seconds(900), {3}},
                            MergedSpan{t(1900), t(2200), terminal, Seconds(300), {4}},
                            MergedSpan{t(2200), t(2500), chrome("https://www.example.org/b"), Seconds(300), {5}},
                            MergedSpan{t(2600), t(2900), editor("plan.md"), Seconds(400), {6, 7}},
                            MergedSpan{t(3300), t(3600), editor("notes.md"), Seconds(300), {8}}));
    // Editor 600 + 300 + 300 + 100 + 300 = 1600 s, Chrome 900 + 300 = 1200 s, Terminal 300 s.
    EXPECT_THAT(day.appTotals(),
                ElementsAre(TimeTotal{"org.gnome.TextEditor", "Text Editor", Seconds(1600)},
                            TimeTotal{"com.google.Chrome", "Google Chrome", Seconds(1200)},
                            TimeTotal{"org.gnome.Terminal", "Terminal", Seconds(300)}));
    EXPECT_THAT(day.lanes(), ElementsAre(TimelineLane{"Text Editor", {"org.gnome.TextEditor"}},
                                         TimelineLane{"Google Chrome", {"com.google.Chrome"}},
                                         TimelineLane{"Terminal", {"org.gnome.Terminal"}}));
    EXPECT_EQ(day.activeSeconds(), Seconds(3100)); // the three totals together
    EXPECT_EQ(day.lane("com.google.Chrome"), "Google Chrome");
    EXPECT_EQ(day.lane("org.example.Unknown"), "Other");
    // plan.md 600 + 300 + 300 + 100, notes.md 300; both pages of Chrome on example.org.
    EXPECT_THAT(day.topTitles("org.gnome.TextEditor", 10),
                ElementsAre(TimeTotal{"plan.md", "plan.md", Seconds(1300)},
                            TimeTotal{"notes.md", "notes.md", Seconds(300)}));
    EXPECT_THAT(day.topDomains("com.google.Chrome", 10),
                ElementsAre(TimeTotal{"example.org", "example.org", Seconds(1200)}));
    EXPECT_THAT(day.topTitles("org.gnome.TextEditor", 1), ElementsAre(TimeTotal{"plan.md", "plan.md", Seconds(1300)}));
}

TEST(ActivityAggregatorTest, mergesAGapOfExactlyTheMaximumButNotMore)
{
    const auto merged = [](double secondStart) {
        return ActivityAggregator::merge({span(1, terminal, 0, 100), span(2, terminal, secondStart, secondStart + 50)},
                                         Seconds(300));
    };

    EXPECT_THAT(merged(150), ElementsAre(MergedSpan{t(0), t(200), terminal, Seconds(150), {1, 2}}));
    EXPECT_THAT(merged(400), ElementsAre(MergedSpan{t(0), t(450), terminal, Seconds(150), {1, 2}}));
    EXPECT_EQ(merged(401).size(), 2u);
}

TEST(ActivityAggregatorTest, mergesOnlySpansWhoseFourFieldsAllMatch)
{
    const ForegroundState page{"com.google.Chrome", "Google Chrome", "Docs", "https://example.org"};
    ForegroundState noPage = page;
    noPage.url = std::nullopt;
    ForegroundState emptyTitle = page;
    emptyTitle.title = "";
    ForegroundState noTitle = page;
    noTitle.title = std::nullopt;

    EXPECT_EQ(ActivityAggregator::merge({span(1, noPage, 0, 10), span(2, page, 10, 20)}, Seconds(300)).size(), 2u);
    EXPECT_EQ(ActivityAggregator::merge({span(1, emptyTitle, 0, 10), span(2, noTitle, 10, 20)}, Seconds(300)).size(),
              2u);
    EXPECT_EQ(ActivityAggregator::merge({span(1, editor("T1"), 0, 10), span(2, editor("T2"), 10, 20),
                                         span(3, editor("T1"), 20, 30)},
                                        Seconds(300))
                  .size(),
              3u);
}

TEST(ActivityAggregatorTest, keepsTheOrderOfFirstAppearanceForEqualTotals)
{
    const ActivityAggregator day(dayOf({span(1, terminal, 0, 60), span(2, editor("a"), 60, 120)}));

    EXPECT_EQ(day.appTotals()[0].id, "org.gnome.Terminal");
    EXPECT_EQ(day.appTotals()[1].id, "org.gnome.TextEditor");
}

TEST(ActivityAggregatorTest, givesEightLanesAndOtherOnlyFromTheNinthApplication)
{
    const ActivityAggregator eight(dayWithApps(8));
    const ActivityAggregator nine(dayWithApps(9));

    EXPECT_EQ(eight.lanes().size(), 8u);
    EXPECT_FALSE(eight.lanes().back().isOther());
    ASSERT_EQ(nine.lanes().size(), 9u);
    EXPECT_EQ(nine.lanes()[7], (TimelineLane{"App 8", {"app.8"}}));
    EXPECT_EQ(nine.lanes()[8], (TimelineLane{"Other", {}}));
    EXPECT_TRUE(nine.lanes()[8].isOther());
    EXPECT_EQ(nine.lane("app.9"), "Other");
}

TEST(ActivityAggregatorTest, countsMissingAndEmptyTitlesTogetherAsUntitled)
{
    ForegroundState untitled = editor("");
    ForegroundState noTitle = editor("");
    noTitle.title = std::nullopt;
    const ActivityAggregator day(dayOf({span(1, editor("T"), 0, 600), span(2, untitled, 600, 900),
                                        span(3, noTitle, 900, 1000)}));

    EXPECT_THAT(day.topTitles("org.gnome.TextEditor", ActivityAggregator::topCount),
                ElementsAre(TimeTotal{"T", "T", Seconds(600)}, TimeTotal{"Untitled", "Untitled", Seconds(400)}));
    EXPECT_THAT(day.topDomains("org.gnome.TextEditor", ActivityAggregator::topCount), IsEmpty());
}

TEST(ActivityAggregatorTest, replacesTheSpansOfTheDayWhenGivenOthers)
{
    const ActivityAggregator day(dayOf({span(1, terminal, 0, 60)}), {span(2, editor("a"), 0, 120)});

    EXPECT_THAT(day.appTotals(), ElementsAre(TimeTotal{"org.gnome.TextEditor", "Text Editor", Seconds(120)}));
    EXPECT_EQ(day.data().spans.size(), 1u);
    EXPECT_EQ(day.data().spans[0].id, 2);
}

TEST(ActivityAggregatorTest, anEmptyDayHasNothing)
{
    const ActivityAggregator day(dayOf({}));

    EXPECT_THAT(day.merged(), IsEmpty());
    EXPECT_THAT(day.appTotals(), IsEmpty());
    EXPECT_THAT(day.lanes(), IsEmpty());
    EXPECT_EQ(day.activeSeconds(), Seconds(0));
}

TEST(ActivityAggregatorTest, readsTheDomainOfAPageFromItsHost)
{
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases{
        {"https://www.example.org/path?q=1", "example.org"},
        {"https://docs.example.org/d/1", "docs.example.org"},
        {"http://WWW.Example.org/", "WWW.Example.org"}, // only the lower-case prefix goes
        {"https://wwwx.example.org/", "wwwx.example.org"},
        {"file:///home/user/page.html", std::nullopt},
        {"not a url", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [url, domain] : cases)
        EXPECT_EQ(ActivityAggregator::domain(url), domain) << url.value_or("(none)");
}

TEST(ActivityAggregatorTest, knowsTheBrowsersWhosePagesAreRecorded)
{
    EXPECT_TRUE(ActivityAggregator::isBrowser("com.apple.Safari"));
    EXPECT_TRUE(ActivityAggregator::isBrowser("com.google.Chrome"));
    EXPECT_TRUE(ActivityAggregator::isBrowser("com.brave.Browser"));
    EXPECT_FALSE(ActivityAggregator::isBrowser("org.mozilla.firefox"));
}

TEST(FormatDurationTest, writesWholeMinutesAndHours)
{
    const std::vector<std::pair<double, std::string>> cases{
        {0, "<1m"},      {59.9, "<1m"},      {60, "1m"},      {3599, "59m"},   {3600, "1h 0m"},
        {3900, "1h 5m"}, {90000, "25h 0m"}, {-5, "<1m"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(formatDuration(Seconds(seconds)), text) << seconds;
}
