// The storage writes the recorder makes all day, opening the database, and the start after a crash,
// measured on a database that holds a year of heavy use.
#include "bench/support/YearOfUse.h"
#include "core/capture/ScreenshotStore.h"
#include "core/search/SearchIndex.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"
#include "core/tracking/SpanStore.h"

#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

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

// What a crash leaves behind: the three newest spans and the newest meeting open, their last heartbeats
// kept, so that recovery writes back the very values it found and every run starts alike.
void leaveOpenAsACrashWould(const std::filesystem::path& folder)
{
    SQLite::Database connection((folder / AppDatabase::fileName).string(), SQLite::OPEN_READWRITE, 5000);
    connection.exec("UPDATE focus_spans SET ended_at = NULL, end_reason = NULL "
                    "WHERE id IN (SELECT id FROM focus_spans ORDER BY id DESC LIMIT 3)");
    connection.exec("UPDATE meetings SET ended_at = NULL WHERE id = (SELECT max(id) FROM meetings)");
}

// Drops the database file's pages from the page cache, as after a reboot.
void evictFromPageCache(const std::filesystem::path& folder)
{
    const int fd = ::open((folder / AppDatabase::fileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open the database file");
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The application's start after a crash: open and migrate the database with the hash fill, then end
// the spans and the meeting left open. Argument 1 starts each run with the file out of the page cache.
void startAfterCrash(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    const std::filesystem::path& folder = YearOfUse::shared();
    const auto fillHashes = [](AppDatabase& db) { SearchIndex::fillHashes(db); };
    {
        // The other benchmarks' open spans and unhashed documents, outside the timing.
        auto db = AppDatabase::open(folder, fillHashes);
        SpanStore(db).closeDanglingSpans();
        MeetingStore(db).closeDangling();
    }
    int closed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        leaveOpenAsACrashWould(folder);
        if (cold)
            evictFromPageCache(folder);
        state.ResumeTiming();
        auto db = AppDatabase::open(folder, fillHashes);
        closed = SpanStore(db).closeDanglingSpans() + MeetingStore(db).closeDangling();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["closed"] = closed;
}

} // namespace

BENCHMARK(spanOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(spanHeartbeat)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(screenshotInsertWithAnalysis)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(openDatabase)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(startAfterCrash)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
