// What the overview does when the user switches to a busy day of a year-size database: load the day
// with everything the window shows for it and aggregate it (in the application on the overview's
// queue, here at once on the caller's thread), and lay out the entry list and the timeline (on the
// main thread).
#include "app/overview/DayEntryList.h"
#include "app/overview/MonthGrid.h"
#include "app/overview/OverviewHost.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/TimelineLayout.h"
#include "bench/support/SearchYear.h"
#include "bench/support/TemporaryFolder.h"
#include "core/day/DayQuery.h"
#include "core/llm/LLMClient.h"
#include "core/platform/Preferences.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/TestClock.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace quillmere;
using quillmere::bench::SearchYear;

namespace {

const TimeZone berlin = TimeZone::named("Europe/Berlin").value_or(TimeZone::fixed(3600));

// The application as the overview sees it: the year's database with the default settings, no digest
// services and no windows.
class YearHost final : public OverviewHost {
public:
    YearHost(std::shared_ptr<AppDatabase> db, const AppClock& clock, std::filesystem::path folder)
        : m_db(std::move(db))
        , m_clock(clock)
        , m_folder(std::move(folder))
    {
    }

    DayRange today() const override { return DayRange::containing(m_clock.now(), DayRange::defaultStartMinutes, berlin); }
    std::shared_ptr<AppDatabase> database() const override { return m_db; }
    SettingsStore* settingsStore() const override { return nullptr; }
    // Without settings there is no model server: searches never call it.
    std::shared_ptr<const LLMCompleting> modelClient() const override { return m_modelClient; }
    const std::filesystem::path& dataDirectory() const override { return m_folder; }
    std::int64_t dataVersion() const override { return 0; }
    MeetingDigestService* digestService() const override { return nullptr; }
    PageDigestService* pageDigestService() const override { return nullptr; }
    std::map<std::int64_t, DigestActivity> digestActivities() const override { return {}; }
    bool meetingNotesOpen(std::int64_t) const override { return false; }
    std::map<std::int64_t, PageDigestEntry> pageDigestStates(const std::vector<Clip>&) const override { return {}; }
    bool deleteNote(std::int64_t) override { return false; }
    bool deleteClip(std::int64_t) override { return false; }
    bool addTodo(std::string_view) override { return false; }
    void updateScreenshotNote(const DayScreenshot&, std::string_view) override {}
    void openNote(std::int64_t) override {}
    void openMeetingNotes(std::int64_t) override {}
    void openClipWindow(std::int64_t) override {}
    SummaryService::State summaryState() const override { return {}; }
    bool summarize(const DayRange&) override { return false; }
    std::optional<Clip> clip(std::int64_t) const override { return std::nullopt; }
    void toggleTodo(const Todo&, const TodoSource&, Instant, const std::u16string&) override {}
    Subscription observe(std::function<void()>) override { return {}; }

private:
    std::shared_ptr<AppDatabase> m_db;
    const AppClock& m_clock;
    std::filesystem::path m_folder;
    std::shared_ptr<const LLMCompleting> m_modelClient = std::make_shared<LLMClient>();
};

// The day of the year with the most focus spans.
DayRange busiestDay(AppDatabase& db)
{
    std::string key;
    db.read([&](SQLite::Database& connection) {
        SQLite::Statement busiest(connection, "SELECT date(started_at / 1000 + tz_offset, 'unixepoch') AS day "
                                              "FROM focus_spans GROUP BY day ORDER BY count(*) DESC LIMIT 1");
        if (busiest.executeStep())
            key = busiest.getColumn(0).getString();
    });
    return *DayRange::fromKey(key, DayRange::defaultStartMinutes, berlin);
}

// The overview model on the year, with what the window lays out for a shown day.
class YearOverview {
public:
    YearOverview()
        : m_host(m_db, m_clock, SearchYear::shared())
    {
        m_model.setHost(&m_host);
    }

    AppDatabase& database() { return *m_db; }
    const OverviewModel& model() const { return m_model; }

    // Selects the day and lays out its entry list and timeline; gives the number of rows.
    std::size_t show(const DayRange& day)
    {
        m_model.select(day);
        const std::vector<DayNote> notes = m_model.visibleNotes();
        const DayEntryList list(*m_model.aggregator(), notes, day.calendar());
        const TimelineLayout timeline(*m_model.aggregator(), notes, day.calendar(), 1000);
        m_segments = timeline.segments().size();
        return list.entries().size();
    }

    std::size_t segments() const { return m_segments; }

private:
    std::shared_ptr<AppDatabase> m_db = AppDatabase::open(SearchYear::shared());
    TestClock m_clock{DayRange(DayRange::Date{2025, 1, 1}, DayRange::defaultStartMinutes, berlin).start()};
    test::ManualMainLoop m_loop{m_clock};
    TemporaryFolder m_config;
    Preferences m_preferences{m_config.path(), "de.orvanto.Quillmere"};
    YearHost m_host;
    OverviewModel m_model{m_clock, m_loop, m_preferences, berlin, "en_GB"};
    std::size_t m_segments = 0;
};

// From the day before, from a day 45 days earlier or 200 days later, or from the first of the next
// month: all but the first show another month, whose calendar marks are read afresh.
void switchToTheBusyDay(benchmark::State& state)
{
    YearOverview overview;
    const DayRange busy = busiestDay(overview.database());
    const DayRange before = busy.adding(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        overview.show(before);
        state.ResumeTiming();
        rows = overview.show(busy);
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(busy.key());
    state.counters["spans"] = static_cast<double>(overview.model().data()->spans.size());
    state.counters["screenshots"] = static_cast<double>(overview.model().data()->screenshots.size());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["segments"] = static_cast<double>(overview.segments());
}

// Through the year 45 days at a time, each day shown for the first time in the run, so its part of
// the file is read and mapped afresh: as many switches as there are such days.
void switchThroughTheYear(benchmark::State& state)
{
    YearOverview overview;
    const DayRange first(DayRange::Date{2024, 1, 1}, DayRange::defaultStartMinutes, berlin);
    int step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(overview.show(first.adding(45 * step++ % 366)));
}

// The parts of the switch: the day query with its aggregate, and the two layouts of the loaded day.
void queryAndAggregateTheBusyDay(benchmark::State& state)
{
    const auto db = AppDatabase::open(SearchYear::shared());
    const DayRange busy = busiestDay(*db);
    const TestClock clock(DayRange(DayRange::Date{2025, 1, 1}, DayRange::defaultStartMinutes, berlin).start());
    const DayQuery query(db, clock);
    for (auto _ : state) {
        const ActivityAggregator aggregator(query.load(InstantRange{busy.start(), busy.end()}, Seconds(300)));
        benchmark::DoNotOptimize(aggregator.lanes());
    }
}

// The calendar marks of the busy day's month: six weeks of about 1,700 spans a day.
void markTheDaysOfTheBusyMonth(benchmark::State& state)
{
    const auto db = AppDatabase::open(SearchYear::shared());
    const DayRange busy = busiestDay(*db);
    const TestClock clock(DayRange(DayRange::Date{2025, 1, 1}, DayRange::defaultStartMinutes, berlin).start());
    const DayQuery query(db, clock);
    const InstantRange grid = MonthGrid(busy, MonthGrid::firstWeekday("en_GB")).interval();
    std::size_t days = 0;
    for (auto _ : state) {
        days = query.daysWithActivity(grid, busy.startMinutes()).size();
        benchmark::DoNotOptimize(days);
    }
    state.counters["days"] = static_cast<double>(days);
}

void layOutTheBusyDay(benchmark::State& state)
{
    const auto db = AppDatabase::open(SearchYear::shared());
    const DayRange busy = busiestDay(*db);
    const TestClock clock(DayRange(DayRange::Date{2025, 1, 1}, DayRange::defaultStartMinutes, berlin).start());
    const ActivityAggregator aggregator(DayQuery(db, clock).load(InstantRange{busy.start(), busy.end()}, Seconds(300)));
    std::vector<DayNote> notes;
    for (const DayNote& note : aggregator.data().notes)
        if (!note.isEmpty())
            notes.push_back(note);
    for (auto _ : state) {
        const DayEntryList list(aggregator, notes, busy.calendar());
        const TimelineLayout timeline(aggregator, notes, busy.calendar(), 1000);
        benchmark::DoNotOptimize(list.entries().size() + timeline.segments().size());
    }
}

} // namespace

BENCHMARK(switchToTheBusyDay)
    ->Arg(-1)
    ->Arg(-45)
    ->Arg(200)
    ->Arg(8)
    ->ArgName("from")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(switchThroughTheYear)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(queryAndAggregateTheBusyDay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(markTheDaysOfTheBusyMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(layOutTheBusyDay)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
