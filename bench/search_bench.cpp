// Keyword search on a database of about a million search documents: the search results as the search
// window asks for them, their parts, and beside them the same full-text query run bare through the
// sqlite3 command-line shell on the same file, which is the floor. Each figure is one search per
// repetition; the aggregates give the median and the 95th percentile.
#include "bench/support/SearchYear.h"
#include "core/search/FTSRetriever.h"
#include "core/search/KeywordParser.h"
#include "core/search/SearchEngine.h"
#include "core/search/SearchIndex.h"
#include "core/storage/AppDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quillmere;
using quillmere::bench::SearchYear;

namespace {

constexpr int repetitions = 40;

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

const std::map<std::string, const char*>& queries()
{
    static const std::map<std::string, const char*> texts{
        {"common", SearchYear::commonWord}, {"rare", SearchYear::rareWord}, {"twoWords", SearchYear::pairedWords}};
    return texts;
}

double percentile95(const std::vector<double>& values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(sorted.size())));
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

void results(benchmark::State& state, const std::string& name)
{
    const SearchQuery query = KeywordParser::query(queries().at(name));
    std::size_t hits = 0;
    for (auto _ : state) {
        const SearchResults found = engine().results(query, options());
        hits = found.hits.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

// The search's one read, without the hash fill before it.
void readOnly(benchmark::State& state, const std::string& name)
{
    const std::vector<Term> terms = KeywordParser::terms(queries().at(name));
    for (auto _ : state) {
        auto hits = yearDatabase()->read([&](SQLite::Database& connection) {
            std::vector<SearchDoc> docs = engine().matchingDocs(terms, std::nullopt, connection);
            std::erase_if(docs, [](const SearchDoc& doc) { return SearchEngine::isPrivate(doc, options().rules); });
            return SearchEngine::makeHits(docs, connection, options());
        });
        benchmark::DoNotOptimize(hits);
    }
}

void hashFill(benchmark::State& state)
{
    for (auto _ : state)
        SearchIndex::fillHashes(*yearDatabase());
}

// The retrieval's statement with the MATCH text written in, as the shell runs it.
std::string bareStatement(const std::string& name)
{
    const auto match = FTSRetriever::matchText(KeywordParser::terms(queries().at(name)));
    return std::string("SELECT ") + SearchDoc::columns
        + " FROM search_fts JOIN search_docs d ON d.doc_id = search_fts.rowid WHERE search_fts MATCH '" + *match
        + "' ORDER BY d.started_at DESC, d.doc_id DESC;";
}

// Seconds of each run of the statement in one sqlite3 shell, from its ".timer" lines; the rows go to
// /dev/null. The shell gives wall-clock time in whole milliseconds only, so the figure is its processor
// time (user and system) in microseconds: with the file in the page cache the shell never waits.
std::vector<double> shellSeconds(const std::string& name)
{
    const std::filesystem::path script = SearchYear::shared() / ("bench-" + name + ".sql");
    if (FILE* out = std::fopen(script.c_str(), "w")) {
        std::fputs(".timer on\n.output /dev/null\n", out);
        for (int i = 0; i < repetitions + 1; ++i)
            std::fprintf(out, "%s\n", bareStatement(name).c_str());
        std::fclose(out);
    }
    const std::string command = "sqlite3 '" + (SearchYear::shared() / AppDatabase::fileName).string() + "' < '"
        + script.string() + "'";
    FILE* shell = popen(command.c_str(), "r");
    if (!shell)
        throw std::runtime_error("cannot start sqlite3");
    std::vector<double> seconds;
    char line[256];
    while (std::fgets(line, sizeof line, shell)) {
        double real = 0, user = 0, system = 0;
        if (std::sscanf(line, "Run Time: real %lf user %lf sys %lf", &real, &user, &system) == 3)
            seconds.push_back(user + system);
    }
    if (pclose(shell) != 0 || seconds.size() != repetitions + 1)
        throw std::runtime_error("sqlite3 did not run the statements (is the sqlite3 package installed?)");
    seconds.erase(seconds.begin()); // the first run warms the shell's page cache
    return seconds;
}

void bareMatch(benchmark::State& state, const std::string& name)
{
    static std::map<std::string, std::vector<double>> measured;
    static std::map<std::string, std::size_t> next;
    if (!measured.contains(name))
        measured[name] = shellSeconds(name);
    for (auto _ : state)
        state.SetIterationTime(measured[name][next[name]++ % measured[name].size()]);
}

void registerAll()
{
    const auto shape = [](benchmark::internal::Benchmark* benchmark) {
        benchmark->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->ComputeStatistics("p95", percentile95)
            ->ReportAggregatesOnly(true);
    };
    for (const auto& [name, text] : queries()) {
        shape(benchmark::RegisterBenchmark(("results/" + name).c_str(), results, name)->UseRealTime());
        shape(benchmark::RegisterBenchmark(("searchRead/" + name).c_str(), readOnly, name)->UseRealTime());
        shape(benchmark::RegisterBenchmark(("sqlite3Shell/" + name).c_str(), bareMatch, name)->UseManualTime());
    }
    shape(benchmark::RegisterBenchmark("hashFillWithNothingToFill", hashFill)->UseRealTime());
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
