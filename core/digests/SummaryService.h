#pragma once

#include "core/base/AppClock.h"
#include "core/base/DayRange.h"
#include "core/base/InstantRange.h"
#include "core/base/Time.h"
#include "core/capture/DrainResult.h"
#include "core/day/DayQuery.h"
#include "core/digests/LogBuilder.h"
#include "core/digests/SummaryRunLog.h"
#include "core/digests/SummaryStore.h"
#include "core/llm/LLMCompleting.h"
#include "core/settings/PrivateRules.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace quillmere {

class AppDatabase;
struct Settings;

// Writes the summary of one day on request: has the day's pending screenshots described and its
// meeting and page digests made (through the closures the application hands in), reads the day,
// sends the summary prompt to the model (once more with a shorter log when the first one does not
// fit the server's context) and stores the reply as a new version of the day's summary. One run at
// a time for the whole service, on a thread of its own; every state it takes is published.
//
// A serial context: one mutex guards the state and is never held across the closures or the model
// call. Destroying the service during a run stops the drain, the digest closures and the model
// call through their stop token and returns once the run has ended; such a run publishes no end.
class SummaryService {
public:
    struct State {
        enum class Kind {
            analysing,      // the day's pending screenshots are being described: done of total
            digesting,      // the day's meeting digests are being made: done of total
            digestingPages, // the digests of the day's clipped pages are being made: done of total
            writing,        // the day is read and the model writes the summary
            done,           // stored under summaryId; leftOut screenshots had no description and were not skipped
            failed,         // ended without a summary; message says why
            idle,           // no run since the service was made
        };

        Kind kind = Kind::idle;
        std::string day{}; // the day key "YYYY-MM-DD"; empty only when idle
        int done = 0;
        int total = 0;
        std::int64_t summaryId = 0;
        int leftOut = 0;
        std::string message{};

        static State analysing(std::string day, int done, int total);
        static State digesting(std::string day, int done, int total);
        static State digestingPages(std::string day, int done, int total);
        static State writing(std::string day);
        static State finished(std::string day, std::int64_t summaryId, int leftOut);
        static State failed(std::string day, std::string message);

        // analysing, digesting, digestingPages and writing.
        bool isRunning() const;

        friend bool operator==(const State&, const State&) = default;
    };

    // What a run takes from the settings, read once per run.
    struct Job {
        LLMConfig config;
        std::string prompt; // the summary prompt template
        bool thinking = false;
        Seconds idleThreshold{300.0};
        std::optional<std::string> userContext; // trimmed; none when empty
        PrivateRules privateRules;

        static Job fromSettings(const Settings& settings);
    };

    // done of total; may be called on any thread while the closure it was handed to runs.
    using Progress = std::function<void(int done, int total)>;
    // Describes the pending screenshots of the range (the analysis worker's drainPending, stopping
    // when the model server is unreachable). Never throws.
    using Drain = std::function<DrainResult(const InstantRange& range, const Progress& progress, std::stop_token stop)>;
    // Makes the missing digests of the day and returns the newest digest text per meeting or clip id.
    // Never throws; whatever it returns is used as it is.
    using DigestSource =
        std::function<LogBuilder::Digests(const DayRange& day, const Progress& progress, std::stop_token stop)>;
    using JobSource = std::function<Job()>;
    // Called after each change of the state, in the order of the changes, on the thread that made
    // it; must not call summarize.
    using StateObserver = std::function<void(const State& state)>;

    static constexpr Seconds timeout{900.0};
    static constexpr double temperature = 0.2;
    static constexpr std::string_view contextHint =
        "The day's log does not fit the server's context. Raise the llama.cpp context size (-c).";
    // 64000 with thinking, 3000 without.
    static std::int64_t maxTokens(bool thinking);

    // `clock` outlives the service; without a run log no run files are written. Starts nothing.
    SummaryService(std::shared_ptr<AppDatabase> db, std::shared_ptr<LLMCompleting> llm, const AppClock& clock,
                   Drain drain, DigestSource digests, DigestSource pageDigests, JobSource job, StateObserver onState,
                   std::optional<SummaryRunLog> runLog);
    ~SummaryService();
    SummaryService(const SummaryService&) = delete;
    SummaryService& operator=(const SummaryService&) = delete;

    State state() const;
    // Starts a summary run of the day on the service's thread, after publishing `analysing` 0 of 0;
    // its end is published as `done` or `failed`. Returns false at once, changing nothing, while a run
    // of any day is in progress.
    bool summarize(const DayRange& day);

private:
    // The step of a run whose progress reports count; reports of another step or run are dropped.
    enum class Step { draining, digesting, digestingPages, other };

    // The run's end, or none once the service is being destroyed.
    std::optional<State> run(const DayRange& day, const std::string& key, std::uint64_t runNumber,
                             const std::stop_token& stop);
    // One model call with the rendered prompt; fails with LLMError or LLMCancelled.
    LLMReply complete(const std::string& prompt, const Job& job, const std::optional<std::filesystem::path>& folder,
                      const std::stop_token& stop) const;
    void finish(const DayRange& day, std::uint64_t runNumber, std::stop_token stop);
    Progress progress(Step step, std::uint64_t runNumber, const std::string& key);
    void enterStep(Step step);
    void publish(const State& state);

    const std::shared_ptr<LLMCompleting> m_llm;
    const AppClock& m_clock;
    const DayQuery m_query;
    const SummaryStore m_store;
    const Drain m_drain;
    const DigestSource m_digests;
    const DigestSource m_pageDigests;
    const JobSource m_job;
    const StateObserver m_onState;
    const std::optional<SummaryRunLog> m_runLog;

    // Held from a change of the state until its observer returns, so observers see the changes in order.
    std::mutex m_publishing;
    mutable std::mutex m_mutex;
    State m_state;
    std::uint64_t m_runNumber = 0;
    Step m_step = Step::other;
    std::jthread m_thread; // last: it stops and ends before anything its run uses goes
};

} // namespace quillmere
