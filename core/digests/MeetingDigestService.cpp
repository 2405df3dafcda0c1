#include "core/digests/MeetingDigestService.h"

#include "core/base/AppClock.h"
#include "core/day/DayQuery.h"
#include "core/digests/CompleteAndRecord.h"
#include "core/digests/MeetingOwnership.h"
#include "core/settings/Settings.h"
#include "core/tracking/MeetingStore.h"

#include <exception>
#include <utility>
#include <vector>

namespace quillmere {

MeetingDigestService::Job MeetingDigestService::Job::fromSettings(const Settings& settings)
{
    return Job{.config = LLMConfig(settings),
               .prompt = settings.meetingPrompt,
               .thinking = settings.meetingThinking,
               .idleThreshold = Seconds(static_cast<double>(settings.idleThresholdSeconds)),
               .userContext = settings.trimmedUserContext(),
               .privateRules = settings.privateMatcher(),
               .dayStartMinutes = settings.dayStart()};
}

bool MeetingDigestService::Inspection::isCurrent() const
{
    return latest && latest->fingerprint == input.fingerprint();
}

std::int64_t MeetingDigestService::maxTokens(bool thinking)
{
    return thinking ? 64000 : 3000;
}

MeetingDigestService::MeetingDigestService(std::shared_ptr<AppDatabase> db, std::shared_ptr<LLMCompleting> llm,
                                           const AppClock& clock, TimeZone calendar, JobSource job, OnState onState,
                                           std::optional<SummaryRunLog> runLog)
    : m_db(std::move(db))
    , m_store(m_db)
    , m_llm(std::move(llm))
    , m_clock(clock)
    , m_calendar(std::move(calendar))
    , m_job(std::move(job))
    , m_runLog(std::move(runLog))
    , m_queue([this](std::int64_t id, std::stop_token stop) { return generate(id, std::move(stop)); },
              std::move(onState))
{
}

MeetingDigestService::~MeetingDigestService() = default;

std::optional<MeetingDigestService::Activity> MeetingDigestService::activity(std::int64_t meetingId) const
{
    return m_queue.activity(meetingId);
}

std::map<std::int64_t, MeetingDigestService::Activity> MeetingDigestService::allActivities() const
{
    return m_queue.allActivities();
}

bool MeetingDigestService::isWorking() const
{
    return m_queue.isWorking();
}

bool MeetingDigestService::enqueue(std::int64_t meetingId)
{
    if (refusal(meetingId))
        return false;
    m_queue.enqueue(meetingId);
    return true;
}

void MeetingDigestService::generateNow(std::int64_t meetingId, Completion done)
{
    if (const auto refused = refusal(meetingId)) {
        done(Outcome::failed(*refused));
        return;
    }
    m_queue.enqueue(meetingId, std::move(done));
}

MeetingDigestService::Outcome MeetingDigestService::generateNow(std::int64_t meetingId, std::stop_token stop)
{
    if (const auto refused = refusal(meetingId))
        return Outcome::failed(*refused);
    return m_queue.enqueueAndWait(meetingId, std::move(stop));
}

std::optional<MeetingDigestService::Inspection> MeetingDigestService::inspect(std::int64_t meetingId,
                                                                              const PrivateRules& rules,
                                                                              Seconds idleThreshold) const
{
    return inspect(m_db, m_clock, m_calendar, meetingId, rules, idleThreshold);
}

std::optional<MeetingDigestService::Inspection> MeetingDigestService::inspect(const std::shared_ptr<AppDatabase>& db,
                                                                              const AppClock& clock,
                                                                              const TimeZone& calendar,
                                                                              std::int64_t meetingId,
                                                                              const PrivateRules& rules,
                                                                              Seconds idleThreshold)
{
    auto loaded = MeetingInput::load(meetingId, db, clock, rules, idleThreshold, calendar);
    if (!loaded)
        return std::nullopt;
    return Inspection{std::move(loaded->meeting), std::move(loaded->input), MeetingDigestStore(db).latest(meetingId)};
}

LogBuilder::Digests MeetingDigestService::digestsForSummary(const DayRange& day, const Progress& progress,
                                                           std::stop_token stop)
{
    const Job job = m_job();
    const Instant now = m_clock.now();
    std::vector<DayMeeting> meetings;
    try {
        meetings = DayQuery(m_db, m_clock).load(InstantRange{day.start(), day.end()}, job.idleThreshold).meetings;
    } catch (const std::exception&) {
        // The summary goes on without meeting digests.
        return {};
    }
    std::erase_if(meetings, [&](const DayMeeting& meeting) {
        return meeting.isOpen || now < MeetingOwnership::graceEnd(meeting);
    });
    const auto inspection = [&](const DayMeeting& meeting) -> std::optional<Inspection> {
        try {
            return inspect(meeting.id, job.privateRules, job.idleThreshold);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };

    std::vector<std::int64_t> pending;
    for (const DayMeeting& meeting : meetings)
        if (const auto inspected = inspection(meeting); inspected && !inspected->isCurrent())
            pending.push_back(meeting.id);
    const int total = static_cast<int>(pending.size());
    for (int k = 1; k <= total && !stop.stop_requested(); ++k) {
        if (progress)
            progress(k, total);
        generateNow(pending[static_cast<std::size_t>(k - 1)], stop);
    }

    LogBuilder::Digests digests;
    for (const DayMeeting& meeting : meetings)
        if (const auto inspected = inspection(meeting); inspected && inspected->isCurrent())
            digests.emplace(meeting.id, inspected->latest->response);
    return digests;
}

MeetingDigestService::Outcome MeetingDigestService::generate(std::int64_t meetingId, std::stop_token stop) const
{
    const Job job = m_job();
    std::optional<MeetingInput::Loaded> loaded;
    try {
        loaded = MeetingInput::load(meetingId, m_db, m_clock, job.privateRules, job.idleThreshold, m_calendar);
    } catch (const std::exception& error) {
        return Outcome::failed(std::string(readFailurePrefix) + error.what());
    }
    if (!loaded)
        return Outcome::failed(std::string(missingMessage));
    if (loaded->meeting.isOpen)
        return Outcome::failed(std::string(inProgressMessage));

    const MeetingInput& input = loaded->input;
    const LLMRequest request(job.userContext, PromptTemplate::renderAppendingMissing(job.prompt, input.values()),
                             std::nullopt, maxTokens(job.thinking), job.thinking, temperature, timeout);
    std::optional<LLMReply> reply;
    try {
        reply = completeAndRecord(request, *m_llm, job.config, m_runLog, runFolder(loaded->meeting, job), stop);
    } catch (const LLMError& error) {
        if (error.kind() == LLMError::Kind::contextExceeded)
            return Outcome::failed(error.message() + "\n" + std::string(contextHint));
        return Outcome::failed(error.message());
    }

    MeetingDigest digest{.meetingId = meetingId,
                         .createdAt = m_clock.now(),
                         .model = !job.config.model.empty() ? job.config.model : reply->model.value_or(""),
                         .prompt = request.recordedPrompt(),
                         .response = reply->text,
                         .thinking = job.thinking,
                         .durationMs = reply->durationMs(),
                         .truncated = reply->isTruncated(),
                         .fingerprint = input.fingerprint()};
    try {
        digest.id = m_store.insert(digest);
    } catch (const std::exception& error) {
        return Outcome::failed(std::string(storeFailurePrefix) + error.what());
    }
    return Outcome::stored(std::move(digest));
}

std::optional<std::string> MeetingDigestService::refusal(std::int64_t meetingId) const
{
    std::optional<Meeting> meeting;
    try {
        meeting = MeetingStore(m_db).get(meetingId);
    } catch (const std::exception& error) {
        return std::string(readFailurePrefix) + error.what();
    }
    if (!meeting)
        return std::string(missingMessage);
    if (!meeting->endedAt)
        return std::string(inProgressMessage);
    return std::nullopt;
}

std::optional<std::filesystem::path> MeetingDigestService::runFolder(const DayMeeting& meeting, const Job& job) const
{
    if (!m_runLog)
        return std::nullopt;
    const Instant now = m_clock.now();
    const std::string day = DayRange::containing(meeting.start, job.dayStartMinutes, m_calendar).key();
    return m_runLog->directory() / day
        / ("meeting-" + std::to_string(meeting.id) + "-" + SummaryRunLog::runStamp(now, m_calendar));
}

} // namespace quillmere
