#pragma once

#include "core/base/AppClock.h"
#include "core/base/FifoGate.h"
#include "core/base/InstantRange.h"
#include "core/base/LoopThread.h"
#include "core/base/Time.h"
#include "core/capture/Analysis.h"
#include "core/capture/DrainResult.h"
#include "core/capture/ScreenshotStore.h"
#include "core/llm/LLMCompleting.h"
#include "core/platform/NetworkPathMonitor.h"
#include "core/settings/PrivateRules.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace quillmere {

struct Settings;

// Turns queued screenshots into descriptions: takes the next due row (marked moments first), skips it
// when a private rule covers its window, sends the image with its rendered prompt to the model server,
// and stores the reply, a retry time or a failure. One loop runs while started; between rows it waits
// for a signal or the next retry time. A network that comes back clears every back-off.
//
// A serial context. Whole analyses never overlap: the loop's passes and every shot of a drain take
// turns at one first-in-first-out gate, held from taking a row until its outcome is stored. No lock is
// held across a model call except that gate. Every operation may be called from any thread; `start`
// and `stop` from one thread (the main thread). Nothing throws towards the caller: failures are logged
// and end in an outcome.
class AnalysisWorker {
public:
    // The settings of one analysis, read afresh for every pass and every shot of a drain.
    struct Job {
        LLMConfig config;
        std::string prompt;       // the screenshot prompt template
        std::string markedPrompt; // the marked-moment prompt template
        bool markedThinking = false;
        std::optional<std::string> userContext; // trimmed; none when empty
        PrivateRules privateRules;

        static Job fromSettings(const Settings& settings);
    };

    enum class Outcome {
        done,          // described and stored
        rescheduled,   // transient error; retry time stored
        failed,        // given up, or a queue update failed
        skipped,       // a private rule covers the shot
        idle,          // nothing due, or the queue could not be read
        notConfigured, // no model server base URL
        cancelled,     // stopped before its turn or during its model call; the shot is left as it was
        notReady,      // the settings are not ready yet (the key is still being read); the shot is left as it was
    };

    // None while the settings are not ready: the pass ends at once, and the loop asks again shortly.
    using JobSource = std::function<std::optional<Job>()>;
    // Handled shots and their total; called on the draining thread without any lock held. May be empty.
    using Progress = std::function<void(int handled, int total)>;

    static constexpr Seconds maxBackoff{900.0};
    static constexpr Seconds periodicTimeout{180.0};
    static constexpr Seconds markedTimeout{900.0};
    static constexpr std::int64_t periodicMaxTokens = 400;
    static constexpr double temperature = 0.2;
    // Bounds of the wait when nothing is due.
    static constexpr Seconds shortestIdleWait{1.0};
    static constexpr Seconds longestIdleWait{3600.0};
    // The wait after a failed pass, so a database that refuses writes is not asked again at once.
    static constexpr Seconds failurePause{1.0};

    // The token limit of a marked moment: 8000 with thinking, 800 without.
    static std::int64_t markedMaxTokens(bool thinking);
    // The delay before attempt `attempts` + 1: 30 s doubling from the first attempt on, at most 900 s.
    static Seconds backoff(int attempts);

    // Image paths of the queue are relative to `dataDirectory`. `clock` outlives the worker. `job` is
    // called while the gate is held. `onChange` is called after every analysis (whatever its outcome,
    // with the gate held) and after a retry that re-queued rows; it must not call back into the worker.
    // `pathMonitor` (may be null) runs while the worker is started. Nothing runs until `start`.
    AnalysisWorker(ScreenshotStore store, std::filesystem::path dataDirectory, std::shared_ptr<LLMCompleting> llm,
                   const AppClock& clock, JobSource job, std::function<void()> onChange,
                   std::unique_ptr<NetworkPathMonitor> pathMonitor = nullptr);
    ~AnalysisWorker();
    AnalysisWorker(const AnalysisWorker&) = delete;
    AnalysisWorker& operator=(const AnalysisWorker&) = delete;

    // Starts the loop, whose first pass runs at once, and the path monitor; nothing while started.
    void start();
    // Ends the loop and the path monitor. A wait, a wait for the gate, or a model call in progress
    // ends at once; the shot of a cancelled call is left as it was (no attempt counted, no error or
    // retry time stored), so it is analysed again after the next start. Not from `onChange` or `job`.
    void stop();
    // Ends the loop's wait now, or its next wait at once when it is busy.
    void signal();

    // Clears the back-off of every pending row, then signals.
    void networkBecameAvailable();
    // Queues afresh every failed row whose image is still there; returns how many.
    int retryFailed();

    // One pass of the loop: the next due row, analysed.
    Outcome processNext();
    // How long the loop waits after a pass with that outcome.
    Seconds waitAfter(Outcome outcome);
    // Analyses every shot of `range` that is pending now, oldest first, due or not, on the calling
    // thread. With `stopWhenUnreachable`, a server that cannot be reached ends the drain. A request of
    // `stop` ends it at once, cancelling a model call in progress and leaving that shot as it was.
    DrainResult drainPending(const InstantRange& range, bool stopWhenUnreachable, const Progress& progress,
                             std::stop_token stop = {});

    // How many passes and drains wait for their turn to analyse.
    std::size_t waitingForGate() const;

private:
    struct Result {
        Outcome outcome;
        std::optional<LLMError> transientError; // the model's, when it had one
    };
    // A reply the model gave whose storing failed, kept for the next attempt of its row.
    struct UnstoredReply {
        std::string recordedPrompt;
        Analysis analysis;
    };

    Result analyse(const Screenshot& shot, const Job& job, const std::stop_token& stop);
    Result analyseUnnotified(const Screenshot& shot, const Job& job, const std::stop_token& stop);
    Result drainOne(std::int64_t id, const std::stop_token& stop);
    void pathReported(bool satisfied);
    std::stop_token passStopToken() const;

    ScreenshotStore m_store;
    const std::filesystem::path m_dataDirectory;
    const std::shared_ptr<LLMCompleting> m_llm;
    const AppClock& m_clock;
    const JobSource m_job;
    const std::function<void()> m_onChange;
    const std::unique_ptr<NetworkPathMonitor> m_pathMonitor;

    FifoGate m_gate;
    std::map<std::int64_t, UnstoredReply> m_unstored; // by screenshot id; touched only while holding the gate

    mutable std::mutex m_mutex;
    bool m_started = false;
    std::stop_source m_passStop;         // requested while `stop` ends the loop; cancels its model call
    std::optional<bool> m_pathSatisfied; // the last path report; none before the first

    LoopThread m_loop; // last, so it stops before the state its passes use goes
};

} // namespace quillmere
