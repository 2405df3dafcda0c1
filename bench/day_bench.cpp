// What the overview reads about a day: the day query with the aggregation of its spans, and the
// recent days of the sidebar, on a database that holds a year of heavy use and one very busy day.
#include "bench/support/YearOfUse.h"
#include "core/base/DayRange.h"
#include "core/day/ActivityAggregator.h"
#include "core/day/DayQuery.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/TestClock.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include <string>

using namespace quillmere;
using quillmere::bench::YearOfUse;

namespace {

constexpr int busySpans = 3'000;
constexpr int busyScreenshots = 300;
const TimeZone berlin = TimeZone::named("Europe/Berlin").value_or(TimeZone::fixed(3600));

// 2024-12-31, the day right after the year of YearOfUse, as "today".
DayRange busyDay()
{
    return DayRange(DayRange::Date{2024, 12, 31}, DayRange::defaultStartMinutes, berlin);
}

// The busy day, from 08:00 to 18:00 local time: spans of about 12 s over twelve applications (the
// last one still open), a screenshot with its analysis every 2 minutes, and three meetings.
void addBusyDay(AppDatabase& db)
{
    const Instant workStart = busyDay().start() + Seconds(4 * 3600);
    const int offset = berlin.offsetSeconds(workStart);
    db.write([&](SQLite::Database& connection) {
        SQLite::Statement span(connection, "INSERT INTO focus_spans (started_at, ended_at, last_seen_at, tz_offset, "
                                           "bundle_id, app_name, window_title, url, end_reason) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < busySpans; ++i) {
            const int app = (i * 7) % 12;
            const Instant start = workStart + Seconds(12.0 * i);
            const bool open = i + 1 == busySpans;
            span.bind(1, epochMillis(start));
            if (open)
                span.bind(2);
            else
                span.bind(2, epochMillis(start + Seconds(11.5)));
            span.bind(3, epochMillis(start + Seconds(11.5)));
            span.bind(4, offset);
            span.bind(5, "org.example.app" + std::to_string(app));
            span.bind(6, "Application " + std::to_string(app));
            span.bind(7, "Document " + std::to_string(i % 40) + " – Application " + std::to_string(app));
            if (app < 3)
                span.bind(8, "https://site" + std::to_string(i % 9) + ".example.com/page/" + std::to_string(i));
            else
                span.bind(8);
            if (open)
                span.bind(9);
            else
                span.bind(9, i % 50 == 49 ? "idle" : "switch");
            span.exec();
            span.reset();
        }
        SQLite::Statement shot(connection,
                               "INSERT INTO screenshots (taken_at, tz_offset, display_id, path, width, height, "
                               "bundle_id, app_name, window_title, url, status, kind, scope) "
                               "VALUES (?, ?, 1, ?, 1280, 800, 'org.example.app1', 'Application 1', 'Document', NULL, "
                               "'done', 'periodic', 'window')");
        SQLite::Statement analysis(connection,
                                   "INSERT INTO analyses (screenshot_id, created_at, model, prompt, response, "
                                   "duration_ms) VALUES (?, ?, 'local-vision', 'Describe the screen.', ?, 5000)");
        for (int i = 0; i < busyScreenshots; ++i) {
            const Instant takenAt = workStart + Seconds(120.0 * i);
            shot.bind(1, epochMillis(takenAt));
            shot.bind(2, offset);
            shot.bind(3, "shots/2024-12-31/busy-" + std::to_string(i) + ".jpg");
            shot.exec();
            shot.reset();
            analysis.bind(1, connection.getLastInsertRowid());
            analysis.bind(2, epochMillis(takenAt + Seconds(20)));
            analysis.bind(3, "The screen shows document " + std::to_string(i) + " with a table of figures and a "
                                 "chart beside it. The user is editing the second column.");
            analysis.exec();
            analysis.reset();
        }
        SQLite::Statement meeting(connection, "INSERT INTO meetings (started_at, ended_at, last_seen_at, tz_offset, "
                                              "title, notes) VALUES (?, ?, ?, ?, 'Planning', '')");
        for (int i = 0; i < 3; ++i) {
            const Instant start = workStart + Seconds(3600.0 * (1 + 3 * i));
            meeting.bind(1, epochMillis(start));
            meeting.bind(2, epochMillis(start + Seconds(1800)));
            meeting.bind(3, epochMillis(start + Seconds(1800)));
            meeting.bind(4, offset);
            meeting.exec();
            meeting.reset();
        }
    });
}

std::shared_ptr<AppDatabase> yearWithBusyDay()
{
    static const std::shared_ptr<AppDatabase> db = [] {
        auto opened = AppDatabase::open(YearOfUse::shared());
        addBusyDay(*opened);
        return opened;
    }();
    return db;
}

// 18:30 on the busy day.
const TestClock& evening()
{
    static const TestClock clock(busyDay().start() + Seconds(14.5 * 3600));
    return clock;
}

InstantRange rangeOf(const DayRange& day)
{
    return InstantRange{day.start(), day.end()};
}

void loadBusyDayAndAggregate(benchmark::State& state)
{
    const DayQuery query(yearWithBusyDay(), evening());
    for (auto _ : state) {
        const ActivityAggregator aggregator(query.load(rangeOf(busyDay()), Seconds(300)));
        benchmark::DoNotOptimize(aggregator.lanes());
    }
    const DayData data = query.load(rangeOf(busyDay()), Seconds(300));
    state.counters["spans"] = static_cast<double>(data.spans.size());
    state.counters["screenshots"] = static_cast<double>(data.screenshots.size());
}

// An ordinary day in the middle of the year.
void loadOrdinaryDayAndAggregate(benchmark::State& state)
{
    const DayQuery query(yearWithBusyDay(), evening());
    const DayRange day(DayRange::Date{2024, 6, 12}, DayRange::defaultStartMinutes, berlin);
    for (auto _ : state) {
        const ActivityAggregator aggregator(query.load(rangeOf(day), Seconds(300)));
        benchmark::DoNotOptimize(aggregator.lanes());
    }
    state.counters["spans"] = static_cast<double>(query.load(rangeOf(day), Seconds(300)).spans.size());
}

void recentDays(benchmark::State& state)
{
    const DayQuery query(yearWithBusyDay(), evening());
    for (auto _ : state)
        benchmark::DoNotOptimize(query.recentDays(busyDay(), 7));
}

} // namespace

BENCHMARK(loadBusyDayAndAggregate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadOrdinaryDayAndAggregate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(recentDays)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
