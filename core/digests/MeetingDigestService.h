#pragma once

#include "core/base/DayRange.h"
#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/day/DayMeeting.h"
#include "core/digests/DigestActivity.h"
#include "core/digests/DigestOutcome.h"
#include "core/digests/DigestQueue.h"
#include "core/digests/LogBuilder.h"
#include "core/digests/MeetingDigest.h"
#include "core/digests/MeetingDigestStore.h"
#include "core/digests/MeetingInput.h"
#include "core/digests/SummaryRunLog.h"
#include "core/llm/LLMCompleting.h"
#include "core/settings/PrivateRules.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace quillmere {

class AppClock;
class AppDatabase;
struct Settings;

// Writes the digest of a finished meeting with the model and stores it as a new version. Meetings
// wait in a queue that one worker thread works off, one model call at a time; the worker starts with
// the first accepted meeting and ends when the queue is empty. No lock is held across a model call, so
// enqueue, inspect and the activity reads answer while a digest is being written. Every operation may
// be called from any thread but the worker's (the state callback and the completions run there).
// Destroying the service stops a model call in progress at once.
class MeetingDigestService {
public:
    // The settings of one generation or one day's request, read afresh for each.
    struct Job {
        LLMConfig config;
        std::string prompt; // the meeting digest template
        bool thinking = false;
        Seconds idleThreshold{300.0};
        std::optional<std::string> userContext; // trimmed; none when empty
        PrivateRules privateRules;
        int dayStartMinutes = DayRange::defaultStartMinutes; // within 0...1439

        static Job fromSettings(const Settings& settings);
    };

    using Activity = DigestActivity;
    using Outcome = DigestOutcome<MeetingDigest>;

    // A meeting with its digest input as of now and its latest stored digest.
    struct Inspection {
        DayMeeting meeting;
        MeetingInput input;
        std::optional<MeetingDigest> latest;

        // The latest digest was made from the input as it is now.
        bool isCurrent() const;
    };

    using JobSource = std::function<Job()>;
    // Told every change of a meeting's activity, on the worker or the calling thread with the queue's
    // lock held: it must hand the change on (to the main thread) and not call back into the service.
    using OnState = std::function<void(std::int64_t meetingId, const std::optional<Activity>& activity)>;
    // Receives an outcome: at once on the calling thread for a refused meeting, else on the worker.
    using Completion = std::function<void(const Outcome& outcome)>;
    // (k, n) before the k-th of the n generations of a day's request, on the requesting thread.
    using Progress = std::function<void(int done, int total)>;

    static constexpr std::string_view inProgressMessage = "The meeting is still in progress.";
    static constexpr std::string_view missingMessage = "The meeting no longer exists.";
    static constexpr std::string_view readFailurePrefix = "Reading the meeting failed: ";
    static constexpr std::string_view storeFailurePrefix = "Storing the digest failed: ";
    static constexpr std::string_view contextHint =
        "The day's log does not fit the server's context. Raise the llama.cpp context size (-c).";
    static constexpr Seconds timeout{900.0};
    static constexpr double temperature = 0.2;
    // 64000 with thinking, 3000 without.
    static std::int64_t maxTokens(bool thinking);

    // `clock` outlives the service. Without a run log no model run is recorded. Nothing runs until a
    // meeting is accepted.
    MeetingDigestService(std::shared_ptr<AppDatabase> db, std::shared_ptr<LLMCompleting> llm, const AppClock& clock,
                         TimeZone calendar, JobSource job, OnState onState, std::optional<SummaryRunLog> runLog);
    ~MeetingDigestService();
    MeetingDigestService(const MeetingDigestService&) = delete;
    MeetingDigestService& operator=(const MeetingDigestService&) = delete;

    std::optional<Activity> activity(std::int64_t meetingId) const;
    std::map<std::int64_t, Activity> allActivities() const;
    // A worker thread exists: from the first accepted meeting until the queue is empty.
    bool isWorking() const;

    // Queues a finished meeting (true), or tells that it is queued or running already (true); a
    // meeting that is missing, unreadable or still open is refused (false) and nothing changes. A
    // meeting whose digest is current is written again.
    bool enqueue(std::int64_t meetingId);
    // Enqueues the meeting and hands `done` the outcome of its next run to finish (the running one
    // when it runs now). A refused meeting gets its failure at once: "The meeting no longer exists.",
    // "Reading the meeting failed: " and the error, or "The meeting is still in progress.".
    void generateNow(std::int64_t meetingId, Completion done);
    // The same, blocking the calling thread until the outcome is there, or until `stop` is requested
    // (then the cancellation text, while the run goes on).
    Outcome generateNow(std::int64_t meetingId, std::stop_token stop = {});

    // The meeting, its input now and its latest digest; none without a meeting row. Database errors
    // pass on unchanged. An open meeting is inspected like a closed one.
    std::optional<Inspection> inspect(std::int64_t meetingId, const PrivateRules& rules, Seconds idleThreshold) const;
    // The same without a service, over `db` with the service's `calendar`: a read that may outlive the
    // service. Any thread; `clock` outlives the call.
    static std::optional<Inspection> inspect(const std::shared_ptr<AppDatabase>& db, const AppClock& clock,
                                             const TimeZone& calendar, std::int64_t meetingId,
                                             const PrivateRules& rules, Seconds idleThreshold);
    // The calendar the service writes its meetings' times in.
    const TimeZone& calendar() const { return m_calendar; }

    // For the daily summary: generates, one after another and each after a progress report, the
    // digests of the day's meetings that ended at least ten minutes ago and whose digest is missing or
    // stale, then returns the current digest text of each finished meeting that has one. A day that
    // cannot be read gives an empty map. Blocks; never on the worker thread.
    // A stop request ends the generating early; the digests current by then are returned.
    LogBuilder::Digests digestsForSummary(const DayRange& day, const Progress& progress, std::stop_token stop = {});

    // One generation of the meeting's digest, as the worker runs it; ends in an outcome, or fails with
    // LLMCancelled after `stop` was requested.
    Outcome generate(std::int64_t meetingId, std::stop_token stop = {}) const;

private:
    // Why the meeting cannot be accepted now; none when it can.
    std::optional<std::string> refusal(std::int64_t meetingId) const;
    std::optional<std::filesystem::path> runFolder(const DayMeeting& meeting, const Job& job) const;

    const std::shared_ptr<AppDatabase> m_db;
    const MeetingDigestStore m_store;
    const std::shared_ptr<LLMCompleting> m_llm;
    const AppClock& m_clock;
    const TimeZone m_calendar;
    const JobSource m_job;
    const std::optional<SummaryRunLog> m_runLog;

    DigestQueue<MeetingDigest> m_queue; // last: its worker stops before the rest goes
};

} // namespace quillmere
