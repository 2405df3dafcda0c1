// The storage writes the recorder makes all day, and opening the database, measured on a database
// that holds a year of heavy use.
#include "bench/support/YearOfUse.h"
#include "core/capture/ScreenshotStore.h"
#include "core/search/SearchIndex.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/SpanStore.h"

#include <benchmark/benchmark.h>

using namespace quillmere;
using quillmere::bench::YearOfUse;

namespace {

const ForegroundState browser{"com.google.Chrome", "Google Chrome", "Quarterly report – Docs",
                              "https://docs.example.com/d/quarterly"};
const TimeZone berlin = TimeZone::named("Europe/Berlin").value_or(TimeZone::fixed(3600));

std::shared_ptr<AppDatabase> yearDatabase()
{
    static const std::shared_ptr<AppDatabase> db = AppDatabase::open(YearOfUse::shared());
    return db;
}

// Writes go after the year, as the recorder's would.
Instant afterTheYear()
{
    return YearOfUse::sharedDays().end + Seconds(3600);
}

void spanOpen(benchmark::State& state)
{
    SpanStore spans(yearDatabase());
    Instant at = afterTheYear();
    for (auto _ : state) {
        benchmark::DoNotOptimize(spans.open(browser, at, berlin));
        at += Seconds(5);
    }
}

void spanHeartbeat(benchmark::State& state)
{
    SpanStore spans(yearDatabase());
    Instant at = afterTheYear();
    const auto id = spans.open(browser, at, berlin);
    for (auto _ : state) {
        at += Seconds(30);
        spans.heartbeat(id, at);
    }
}

void screenshotInsertWithAnalysis(benchmark::State& state)
{
    ScreenshotStore store(yearDatabase());
    const std::string description(
        "The screen shows a spreadsheet of quarterly figures with a chart of revenue by region. The user is editing "
        "the formula in column D and comparing it with last year's budget. A browser tab with the travel expenses "
        "policy is open beside it. In the lower half a table lists the open invoices of the month, sorted by due "
        "date, with two rows highlighted in red. The sidebar shows comments from Anna about the München office "
        "costs and a reply from Ben about the Straße project. Nothing private is visible on the screen.");
    Instant at = afterTheYear();
    for (auto _ : state) {
        const auto id = store.insert(NewScreenshot{.takenAt = at,
                                                   .tzOffset = berlin.offsetSeconds(at),
                                                   .displayId = 1,
                                                   .path = "shots/2025-01-01/10-00-00.jpg",
                                                   .width = 1280,
                                                   .height = 800,
                                                   .window = browser,
                                                   .kind = ScreenshotKind::periodic,
                                                   .scope = ScreenshotScope::window});
        store.markDone(Analysis{.screenshotId = id,
                                .createdAt = at + Seconds(20),
                                .model = "local-vision",
                                .prompt = "Describe the screen.",
                                .response = description,
                                .durationMs = 6500});
        at += Seconds(300);
    }
}

void openDatabase(benchmark::State& state)
{
    // Opened as the application opens it, with the search index's hash fill.
    const auto fillHashes = [](AppDatabase& db) { SearchIndex::fillHashes(db); };
    AppDatabase::open(YearOfUse::shared(), fillHashes); // fills the hashes the other benchmarks left, outside the timing
    for (auto _ : state)
        benchmark::DoNotOptimize(AppDatabase::open(YearOfUse::shared(), fillHashes));
}

} // namespace

BENCHMARK(spanOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(spanHeartbeat)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(screenshotInsertWithAnalysis)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(openDatabase)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
