// Keyword search on a database of about a million search documents, as the search window asks for it:
// the counts of all hits with the first page of hits and their texts, then one more page. Beside each
// search runs its floor, FTS5's own best 20 of the same MATCH text (ORDER BY rank LIMIT 20) on the same
// file through the same connections, alternating with it, so a busy machine slows both alike. Each row
// prints the median and the 95th percentile of both in milliseconds and their ratios. The "everyHit"
// rows read every hit as the search did before it read page by page. The "freshFirstPage" rows run each
// search and each floor on a database opened just before it, as the first search after the application
// starts: the file is in the system's cache but no page of it is mapped into the program yet.
#include "bench/support/SearchYear.h"
#include "core/search/FTSRetriever.h"
#include "core/search/KeywordParser.h"
#include "core/search/SearchEngine.h"
#include "core/search/SearchIndex.h"
#include "core/storage/AppDatabase.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace quillmere;
using quillmere::bench::SearchYear;

namespace {

const TimeZone berlin = TimeZone::named("Europe/Berlin").value_or(TimeZone::fixed(3600));

std::shared_ptr<AppDatabase> yearDatabase()
{
    static const std::shared_ptr<AppDatabase> db = AppDatabase::open(SearchYear::shared());
    return db;
}

const SearchEngine& engine()
{
    static const SearchEngine engine(yearDatabase(), {std::make_shared<FTSRetriever>()});
    return engine;
}

// Two rules, as a careful user has them.
const SearchOptions& options()
{
    static const SearchOptions options(
        PrivateRules({PrivateRule(Uuid::random(), "org.keepassxc.KeePassXC", "KeePassXC", std::nullopt, std::nullopt),
                      PrivateRule(Uuid::random(), std::nullopt, std::nullopt, "bank.example.com", std::nullopt)}),
        240, 300, berlin, berlin);
    return options;
}

struct NamedQuery {
    const char* name;
    SearchQuery query;
};

// Words of known weight in the year (SearchYear): common ones, "screen" in every screen description,
// a rare word, two words, the same two as one phrase, and a word found nowhere.
std::vector<NamedQuery> queries()
{
    SearchQuery phrase = KeywordParser::query("");
    phrase.terms.emplace_back("quarterly report");
    return {
        {"budget", KeywordParser::query(SearchYear::commonWord)},
        {"report", KeywordParser::query("report")},
        {"screen", KeywordParser::query("screen")},
        {"rare", KeywordParser::query(SearchYear::rareWord)},
        {"twoWords", KeywordParser::query(SearchYear::pairedWords)},
        {"phrase", phrase},
        {"noHits", KeywordParser::query("xylophonic")},
    };
}

double milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::max<std::size_t>(rank, 1) - 1];
}

// FTS5's best 20 documents for the query's MATCH text, by its own rank.
void floorQuery(AppDatabase& db, const SearchQuery& query)
{
    const auto match = FTSRetriever::matchText(query.terms);
    db.read([&](SQLite::Database& connection) {
        SQLite::Statement best(connection, "SELECT rowid FROM search_fts WHERE search_fts MATCH ? ORDER BY rank LIMIT 20");
        best.bind(1, match.value_or("\"\""));
        while (best.executeStep())
            benchmark::DoNotOptimize(best.getColumn(0).getInt64());
    });
}

// Both sides' median and 95th percentile and their ratios.
void report(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& floors)
{
    state.counters["p95_ms"] = percentile(ours, 0.95);
    state.counters["median_ms"] = percentile(ours, 0.5);
    state.counters["floorP95_ms"] = percentile(floors, 0.95);
    state.counters["floorMedian_ms"] = percentile(floors, 0.5);
    state.counters["ratioP95"] = percentile(ours, 0.95) / percentile(floors, 0.95);
    state.counters["ratioMedian"] = percentile(ours, 0.5) / percentile(floors, 0.5);
}

// Runs the work and the floor in turns, `repetitions` times each, and reports both.
void paired(benchmark::State& state, int repetitions, const SearchQuery& query, const std::function<void()>& work)
{
    std::vector<double> ours;
    std::vector<double> floors;
    for (auto _ : state) {
        for (int i = 0; i < repetitions; ++i) {
            if (i % 2 == 0) {
                ours.push_back(milliseconds(work));
                floors.push_back(milliseconds([&] { floorQuery(*yearDatabase(), query); }));
            } else {
                floors.push_back(milliseconds([&] { floorQuery(*yearDatabase(), query); }));
                ours.push_back(milliseconds(work));
            }
        }
    }
    report(state, ours, floors);
}

// What the window waits for before it shows a search: the first page with its texts.
void firstPage(benchmark::State& state, const SearchQuery& query)
{
    paired(state, 40, query, [&] {
        const SearchResults found = engine().firstPages(query, options(), 1);
        benchmark::DoNotOptimize(engine().texts(found.shownHits(1)));
    });
}

// The counts of all hits that join the first page a moment later.
void counts(benchmark::State& state, const SearchQuery& query)
{
    const SearchResults first = engine().firstPages(query, options(), 1);
    std::size_t hits = 0;
    paired(state, 20, query, [&] {
        const SearchResults counted = engine().counted(first, options());
        hits = static_cast<std::size_t>(counted.hitCount().value_or(0));
    });
    state.counters["hits"] = static_cast<double>(hits);
}

// The first page on connections that have read nothing yet, beside the floor on connections of their own.
void freshFirstPage(benchmark::State& state, const SearchQuery& query)
{
    std::vector<double> ours;
    std::vector<double> floors;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            const auto db = AppDatabase::open(SearchYear::shared());
            const SearchEngine fresh(db, {std::make_shared<FTSRetriever>()});
            ours.push_back(milliseconds([&] {
                const SearchResults found = fresh.firstPages(query, options(), 1);
                benchmark::DoNotOptimize(fresh.texts(found.shownHits(1)));
            }));
            const auto floorDb = AppDatabase::open(SearchYear::shared());
            floors.push_back(milliseconds([&] { floorQuery(*floorDb, query); }));
        }
    }
    report(state, ours, floors);
}

// "Show 20 more": the second page of hits read on from the first, and its texts.
void secondPage(benchmark::State& state, const SearchQuery& query)
{
    const SearchResults first = engine().firstPages(query, options(), 1);
    paired(state, 40, query, [&] {
        const SearchResults more = engine().morePages(first, options(), 2);
        const auto shown = more.shownHits(2);
        const std::vector<SearchHit> added(shown.begin() + std::min<std::ptrdiff_t>(20, std::ssize(shown)), shown.end());
        benchmark::DoNotOptimize(engine().texts(added));
    });
}

// The search as it was: every hit read and built.
void everyHit(benchmark::State& state, const SearchQuery& query)
{
    paired(state, 10, query, [&] { benchmark::DoNotOptimize(engine().results(query, options())); });
}

void hashFill(benchmark::State& state)
{
    for (auto _ : state)
        SearchIndex::fillHashes(*yearDatabase());
}

void registerAll()
{
    for (const NamedQuery& named : queries()) {
        const SearchQuery& query = named.query;
        benchmark::RegisterBenchmark((std::string("firstPage/") + named.name).c_str(),
                                     [query](benchmark::State& state) { firstPage(state, query); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("counts/") + named.name).c_str(),
                                     [query](benchmark::State& state) { counts(state, query); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("freshFirstPage/") + named.name).c_str(),
                                     [query](benchmark::State& state) { freshFirstPage(state, query); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("secondPage/") + named.name).c_str(),
                                     [query](benchmark::State& state) { secondPage(state, query); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("everyHit/") + named.name).c_str(),
                                     [query](benchmark::State& state) { everyHit(state, query); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("hashFillWithNothingToFill", hashFill)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    registerAll();
    SearchYear::shared(); // built before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
