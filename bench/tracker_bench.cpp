// The tracker's tick while the same window stays in front: what recording costs when nothing
// happens, on a database file as the application uses it.
#include "bench/support/TemporaryFolder.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/TrackerActor.h"
#include "tests/support/TestClock.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

using namespace quillmere;

namespace {

const ForegroundState browser{"com.google.Chrome", "Google Chrome", "Quarterly report – Docs",
                              "https://docs.example.com/d/quarterly"};

// Active with the browser in front and its span open.
void recordBrowser(TrackerActor& tracker, const AppClock& clock)
{
    const Instant since = clock.now() - Seconds(10);
    tracker.becameActive(since);
    tracker.observe(browser, since);
    tracker.tick();
    if (!tracker.openSpanId())
        throw std::runtime_error("the span did not open");
}

// One tick on the system clock: no database work (a heartbeat is due only every 30 s).
void trackerTickUnchangedForeground(benchmark::State& state)
{
    TemporaryFolder folder;
    SystemClock clock;
    TrackerActor tracker(SpanStore(AppDatabase::open(folder.path())), clock, Seconds(5), "de.orvanto.Quillmere");
    recordBrowser(tracker, clock);
    for (auto _ : state)
        tracker.tick();
}

// Ticks as far apart as the loop makes them: with the foreground unchanged, each writes the span's heartbeat.
void trackerTickUnchangedForegroundWithHeartbeats(benchmark::State& state)
{
    TemporaryFolder folder;
    TestClock clock(instantFromEpochSeconds(1'700'000'000));
    TrackerActor tracker(SpanStore(AppDatabase::open(folder.path())), clock, Seconds(5), "de.orvanto.Quillmere");
    recordBrowser(tracker, clock);
    Seconds wait = tracker.tick();
    for (auto _ : state) {
        clock.advance(wait.count());
        wait = tracker.tick();
    }
}

} // namespace

BENCHMARK(trackerTickUnchangedForeground);
BENCHMARK(trackerTickUnchangedForegroundWithHeartbeats)->UseRealTime();

BENCHMARK_MAIN();
