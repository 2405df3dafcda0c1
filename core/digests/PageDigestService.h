#pragma once

#include "core/base/DayRange.h"
#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/digests/DigestActivity.h"
#include "core/digests/DigestOutcome.h"
#include "core/digests/DigestQueue.h"
#include "core/digests/LogBuilder.h"
#include "core/digests/PageDigest.h"
#include "core/digests/PageDigestStore.h"
#include "core/digests/SummaryRunLog.h"
#include "core/llm/LLMCompleting.h"
#include "core/notes/Clip.h"
#include "core/settings/PrivateRules.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

class AppClock;
class AppDatabase;
struct Settings;

// Writes the digest of a clipped web page with the model and stores it as a new version: the twin of
// the meeting digest service, on the same queue. It refuses only a clip that does not exist; a clip
// under a private rule fails its run before any model call; a page too large for the server's context
// is reported with its size in tokens. No lock is held across a model call. Every operation may be
// called from any thread but the worker's. Destroying the service stops a model call in progress at once.
class PageDigestService {
public:
    // The settings of one generation or one day's request, read afresh for each.
    struct Job {
        LLMConfig config;
        std::string prompt; // the page digest template
        bool thinking = false;
        std::optional<std::string> userContext; // trimmed; none when empty
        PrivateRules privateRules;
        int dayStartMinutes = DayRange::defaultStartMinutes; // within 0...1439

        static Job fromSettings(const Settings& settings);
    };

    using Activity = DigestActivity;
    using Outcome = DigestOutcome<PageDigest>;
    using JobSource = std::function<Job()>;
    // Told every change of a clip's activity with the queue's lock held: it must hand the change on
    // and not call back into the service.
    using OnState = std::function<void(std::int64_t clipId, const std::optional<Activity>& activity)>;
    // Receives an outcome: at once on the calling thread for a missing clip, else on the worker.
    using Completion = std::function<void(const Outcome& outcome)>;
    // (k, n) before the k-th of the n generations of a day's request, on the requesting thread.
    using Progress = std::function<void(int done, int total)>;

    static constexpr std::string_view tooLargeMessage = "Page too large for the model";
    static constexpr std::string_view privateMessage = "The page matches a private rule.";
    static constexpr std::string_view missingMessage = "The clip no longer exists.";
    static constexpr std::string_view readFailurePrefix = "Reading the clip failed: ";
    static constexpr std::string_view storeFailurePrefix = "Storing the digest failed: ";
    static constexpr Seconds timeout{900.0};
    static constexpr double temperature = 0.2;
    // 64000 with thinking, 3000 without.
    static std::int64_t maxTokens(bool thinking);

    // The prompt size a context overflow reports: "n_prompt_tokens" of the error body's object (or of
    // its "error" object), else the digits after "n_prompt_tokens" in the message; none without them.
    static std::optional<std::int64_t> promptTokenCount(const std::optional<std::string>& body,
                                                        std::string_view message);
    // "Page too large for the model (12,345 tokens)", or the message alone without a size.
    static std::string tooLargeText(std::optional<std::int64_t> tokens);

    // `clock` outlives the service. Without a run log no model run is recorded. Nothing runs until a
    // clip is accepted.
    PageDigestService(std::shared_ptr<AppDatabase> db, std::shared_ptr<LLMCompleting> llm, const AppClock& clock,
                      TimeZone calendar, JobSource job, OnState onState, std::optional<SummaryRunLog> runLog);
    ~PageDigestService();
    PageDigestService(const PageDigestService&) = delete;
    PageDigestService& operator=(const PageDigestService&) = delete;

    std::optional<Activity> activity(std::int64_t clipId) const;
    std::map<std::int64_t, Activity> allActivities() const;
    // A worker thread exists: from the first accepted clip until the queue is empty.
    bool isWorking() const;

    // Queues the clip (true), or tells that it is queued or running already (true); false only when
    // the clip does not exist or cannot be read, and then nothing changes.
    bool enqueue(std::int64_t clipId);
    // Enqueues the clip and hands `done` the outcome of its next run to finish; a missing clip gets
    // "The clip no longer exists." at once.
    void generateNow(std::int64_t clipId, Completion done);
    // The same, blocking the calling thread until the outcome is there, or until `stop` is requested
    // (then the cancellation text, while the run goes on).
    Outcome generateNow(std::int64_t clipId, std::stop_token stop = {});

    // The day's clips (private ones left out), in order, whose digest is missing or stale; database
    // errors pass on. Activities are not looked at.
    std::vector<std::int64_t> pending(const DayRange& day, const PrivateRules& rules) const;

    // For the daily summary: generates, one after another and each after a progress report, every
    // pending digest of the day, then returns the current digest text of each of the day's clips that
    // has one. Read failures give fewer entries, never an error. Blocks; never on the worker thread.
    // A stop request ends the generating early; the digests current by then are returned.
    LogBuilder::Digests digestsForSummary(const DayRange& day, const Progress& progress, std::stop_token stop = {});

    // One generation of the clip's digest, as the worker runs it; ends in an outcome, or fails with
    // LLMCancelled after `stop` was requested.
    Outcome generate(std::int64_t clipId, std::stop_token stop = {}) const;

private:
    bool exists(std::int64_t clipId) const;
    std::optional<Clip> readClip(std::int64_t clipId) const;
    std::vector<Clip> dayClips(const DayRange& day, const PrivateRules& rules) const;
    std::optional<std::filesystem::path> runFolder(const Clip& clip, const Job& job) const;

    const std::shared_ptr<AppDatabase> m_db;
    const PageDigestStore m_store;
    const std::shared_ptr<LLMCompleting> m_llm;
    const AppClock& m_clock;
    const TimeZone m_calendar;
    const JobSource m_job;
    const std::optional<SummaryRunLog> m_runLog;

    DigestQueue<PageDigest> m_queue; // last: its worker stops before the rest goes
};

} // namespace quillmere
