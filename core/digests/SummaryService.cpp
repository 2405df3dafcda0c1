#include "core/digests/SummaryService.h"

#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/digests/CompleteAndRecord.h"
#include "core/digests/DaySummary.h"
#include "core/llm/PromptTemplate.h"
#include "core/settings/Settings.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace quillmere {

namespace {

using Kind = SummaryService::State::Kind;

SummaryService::State withCounts(Kind kind, std::string day, int done, int total)
{
    SummaryService::State state;
    state.kind = kind;
    state.day = std::move(day);
    state.done = done;
    state.total = total;
    return state;
}

} // namespace

SummaryService::State SummaryService::State::analysing(std::string day, int done, int total)
{
    return withCounts(Kind::analysing, std::move(day), done, total);
}

SummaryService::State SummaryService::State::digesting(std::string day, int done, int total)
{
    return withCounts(Kind::digesting, std::move(day), done, total);
}

SummaryService::State SummaryService::State::digestingPages(std::string day, int done, int total)
{
    return withCounts(Kind::digestingPages, std::move(day), done, total);
}

SummaryService::State SummaryService::State::writing(std::string day)
{
    return withCounts(Kind::writing, std::move(day), 0, 0);
}

SummaryService::State SummaryService::State::finished(std::string day, std::int64_t summaryId, int leftOut)
{
    State state;
    state.kind = Kind::done;
    state.day = std::move(day);
    state.summaryId = summaryId;
    state.leftOut = leftOut;
    return state;
}

SummaryService::State SummaryService::State::failed(std::string day, std::string message)
{
    State state;
    state.kind = Kind::failed;
    state.day = std::move(day);
    state.message = std::move(message);
    return state;
}

bool SummaryService::State::isRunning() const
{
    return kind == Kind::analysing || kind == Kind::digesting || kind == Kind::digestingPages || kind == Kind::writing;
}

SummaryService::Job SummaryService::Job::fromSettings(const Settings& settings)
{
    return Job{.config = LLMConfig(settings),
               .prompt = settings.summaryPrompt,
               .thinking = settings.summaryThinking,
               .idleThreshold = Seconds(static_cast<double>(settings.idleThresholdSeconds)),
               .userContext = settings.trimmedUserContext(),
               .privateRules = settings.privateMatcher()};
}

std::int64_t SummaryService::maxTokens(bool thinking)
{
    return thinking ? 64000 : 3000;
}

SummaryService::SummaryService(std::shared_ptr<AppDatabase> db, std::shared_ptr<LLMCompleting> llm,
                               const AppClock& clock, Drain drain, DigestSource digests, DigestSource pageDigests,
                               JobSource job, StateObserver onState, std::optional<SummaryRunLog> runLog)
    : m_llm(std::move(llm))
    , m_clock(clock)
    , m_query(db, clock)
    , m_store(std::move(db))
    , m_drain(std::move(drain))
    , m_digests(std::move(digests))
    , m_pageDigests(std::move(pageDigests))
    , m_job(std::move(job))
    , m_onState(std::move(onState))
    , m_runLog(std::move(runLog))
{
}

// The run's thread is the last member: it is stopped and joined before anything else goes.
SummaryService::~SummaryService() = default;

SummaryService::State SummaryService::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

bool SummaryService::summarize(const DayRange& day)
{
    const State started = State::analysing(day.key(), 0, 0);
    std::uint64_t runNumber = 0;
    std::jthread previous;
    {
        std::lock_guard publishing(m_publishing);
        {
            std::lock_guard lock(m_mutex);
            if (m_state.isRunning())
                return false;
            m_state = started;
            runNumber = ++m_runNumber;
            m_step = Step::other;
            previous = std::move(m_thread);
        }
        m_onState(started);
    }
    // The previous run has published its end; all that is left of it is its thread's return.
    if (previous.joinable())
        previous.join();
    std::lock_guard lock(m_mutex);
    m_thread = std::jthread([this, day, runNumber](std::stop_token stop) { finish(day, runNumber, std::move(stop)); });
    return true;
}

void SummaryService::finish(const DayRange& day, std::uint64_t runNumber, std::stop_token stop)
{
    const std::string key = day.key();
    std::optional<State> end;
    try {
        end = run(day, key, runNumber, stop);
    } catch (const std::exception& error) {
        // Whatever went wrong, the run must end, or no later run could start.
        Log::failure("summary", error);
        end = State::failed(key, error.what());
    }
    enterStep(Step::other);
    if (end)
        publish(*end);
}

std::optional<SummaryService::State> SummaryService::run(const DayRange& day, const std::string& key,
                                                         std::uint64_t runNumber, const std::stop_token& stop)
{
    const InstantRange range{day.start(), day.end()};

    enterStep(Step::draining);
    const DrainResult drained = m_drain(range, progress(Step::draining, runNumber, key), stop);
    if (stop.stop_requested())
        return std::nullopt;
    if (drained.stoppedWith)
        return State::failed(key, *drained.stoppedWith);

    enterStep(Step::digesting);
    const LogBuilder::Digests digests = m_digests(day, progress(Step::digesting, runNumber, key), stop);
    enterStep(Step::digestingPages);
    const LogBuilder::Digests pageDigests = m_pageDigests(day, progress(Step::digestingPages, runNumber, key), stop);
    enterStep(Step::other);
    if (stop.stop_requested())
        return std::nullopt;
    publish(State::writing(key));

    const Job job = m_job();
    DayData data;
    try {
        data = m_query.load(range, job.idleThreshold);
    } catch (const std::exception& error) {
        return State::failed(key, std::string("Reading the day failed: ") + error.what());
    }
    if (data.isEmpty())
        return State::failed(key, "No activity recorded");

    const std::string prompt = LogBuilder::removingRetiredPlaceholders(job.prompt);
    // Both attempts of a run are named by the same stamp.
    const std::string stamp = SummaryRunLog::runStamp(m_clock.now(), TimeZone::current());
    std::string rendered;
    const auto attempt = [&](int number, Seconds minSpan) {
        rendered = PromptTemplate::renderAppendingMissing(
            prompt, LogBuilder::promptValues(day, data, job.privateRules, minSpan, digests, pageDigests));
        std::optional<std::filesystem::path> folder;
        if (m_runLog)
            folder = m_runLog->directory() / key / (stamp + "-" + std::to_string(number));
        return complete(rendered, job, folder, stop);
    };

    std::optional<LLMReply> reply;
    try {
        try {
            reply = attempt(1, LogBuilder::minSpanSeconds);
        } catch (const LLMError& error) {
            if (error.kind() != LLMError::Kind::contextExceeded)
                throw;
            // Once more with a shorter log; there is no third attempt.
            reply = attempt(2, LogBuilder::reducedMinSpanSeconds);
        }
    } catch (const LLMError& error) {
        if (error.kind() == LLMError::Kind::contextExceeded)
            return State::failed(key, error.message() + "\n" + std::string(contextHint));
        return State::failed(key, error.message());
    } catch (const LLMCancelled&) {
        return std::nullopt;
    }

    const DaySummary summary{.id = 0,
                             .day = key,
                             .createdAt = m_clock.now(),
                             .coversUntil = data.lastActivity().value_or(day.start()),
                             .model = !job.config.model.empty() ? job.config.model : reply->model.value_or(""),
                             .prompt = LLMRequest::recordedPrompt(job.userContext, rendered),
                             .response = reply->text,
                             .thinking = job.thinking,
                             .durationMs = reply->durationMs(),
                             .truncated = reply->isTruncated()};
    std::int64_t summaryId = 0;
    try {
        summaryId = m_store.insert(summary);
    } catch (const std::exception& error) {
        return State::failed(key, std::string("Storing the summary failed: ") + error.what());
    }
    const auto leftOut = std::count_if(data.screenshots.begin(), data.screenshots.end(), [](const DayScreenshot& shot) {
        return !shot.analysis && shot.status != ScreenshotStatus::skipped;
    });
    return State::finished(key, summaryId, static_cast<int>(leftOut));
}

LLMReply SummaryService::complete(const std::string& prompt, const Job& job,
                                  const std::optional<std::filesystem::path>& folder, const std::stop_token& stop) const
{
    LLMRequest request(job.userContext, prompt, std::nullopt, maxTokens(job.thinking), job.thinking, temperature,
                       timeout);
    return completeAndRecord(std::move(request), *m_llm, job.config, m_runLog, folder, stop);
}

SummaryService::Progress SummaryService::progress(Step step, std::uint64_t runNumber, const std::string& key)
{
    return [this, step, runNumber, key](int done, int total) {
        std::lock_guard publishing(m_publishing);
        State next;
        {
            std::lock_guard lock(m_mutex);
            // A drain report may come late and out of order: it counts while the day is still shown as
            // analysed, and the count shown never goes back. The other steps report only while they run.
            if (runNumber != m_runNumber || (step != Step::draining && step != m_step))
                return;
            switch (step) {
            case Step::draining:
                if (m_state.kind != State::Kind::analysing || m_state.day != key || done < m_state.done)
                    return;
                next = State::analysing(key, done, total);
                break;
            case Step::digesting:
                next = State::digesting(key, done, total);
                break;
            case Step::digestingPages:
                next = State::digestingPages(key, done, total);
                break;
            case Step::other:
                return;
            }
            m_state = next;
        }
        m_onState(next);
    };
}

void SummaryService::enterStep(Step step)
{
    std::lock_guard lock(m_mutex);
    m_step = step;
}

void SummaryService::publish(const State& state)
{
    std::lock_guard publishing(m_publishing);
    {
        std::lock_guard lock(m_mutex);
        m_state = state;
    }
    m_onState(state);
}

} // namespace quillmere
