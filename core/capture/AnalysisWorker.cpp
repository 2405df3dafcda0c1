#include "core/capture/AnalysisWorker.h"

#include "core/base/Log.h"
#include "core/base/OwnFile.h"
#include "core/base/TimeZone.h"
#include "core/capture/AnalysisPromptValues.h"
#include "core/capture/ScreenshotFiles.h"
#include "core/settings/Settings.h"
#include "core/storage/StoredPath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <utility>

namespace quillmere {

namespace {

constexpr std::string_view imageMissing = "image missing";
constexpr std::string_view imageOutsideDataFolder = "image path leads outside the data folder";

// One turn at the gate, given back when it goes out of scope.
class GateTurn {
public:
    GateTurn(FifoGate& gate, std::stop_token stop = {})
        : m_gate(gate)
        , m_held(gate.acquire(std::move(stop)))
    {
    }
    ~GateTurn()
    {
        if (m_held)
            m_gate.release();
    }
    GateTurn(const GateTurn&) = delete;
    GateTurn& operator=(const GateTurn&) = delete;

    explicit operator bool() const { return m_held; }

private:
    FifoGate& m_gate;
    const bool m_held;
};

// A screenshot is a file of ours: a FIFO, a device or an endless file in its place is refused, not read.
std::optional<std::string> readImage(const std::filesystem::path& file)
{
    try {
        return OwnFile::read(file, ScreenshotFiles::maxBytes);
    } catch (const OwnFile::Refused& refused) {
        Log::failure("reading a screenshot", refused);
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The zone of the row's stored offset; the machine's zone when the offset is beyond any zone's (±18 h).
TimeZone zoneOf(const Screenshot& shot)
{
    constexpr int widestOffset = 18 * 3600;
    if (std::abs(shot.tzOffset) <= widestOffset)
        return TimeZone::fixed(shot.tzOffset);
    return TimeZone::current();
}

LLMRequest requestFor(const Screenshot& shot, const AnalysisWorker::Job& job, std::string image)
{
    const TimeZone zone = zoneOf(shot);
    if (shot.kind == ScreenshotKind::marked) {
        const auto values = AnalysisPromptValues::markedValues(shot.takenAt, zone, shot.window, shot.scope, shot.note);
        return LLMRequest(job.userContext, PromptTemplate::render(job.markedPrompt, values), std::move(image),
                          AnalysisWorker::markedMaxTokens(job.markedThinking), job.markedThinking,
                          AnalysisWorker::temperature, AnalysisWorker::markedTimeout);
    }
    const auto values = AnalysisPromptValues::analysisValues(shot.takenAt, zone, shot.window, shot.scope);
    return LLMRequest(job.userContext, PromptTemplate::render(job.prompt, values), std::move(image),
                      AnalysisWorker::periodicMaxTokens, false, AnalysisWorker::temperature,
                      AnalysisWorker::periodicTimeout);
}

} // namespace

AnalysisWorker::Job AnalysisWorker::Job::fromSettings(const Settings& settings)
{
    return Job{.config = LLMConfig(settings),
               .prompt = settings.analysisPrompt,
               .markedPrompt = settings.markedPrompt,
               .markedThinking = settings.markedThinking,
               .userContext = settings.trimmedUserContext(),
               .privateRules = settings.privateMatcher()};
}

std::int64_t AnalysisWorker::markedMaxTokens(bool thinking)
{
    return thinking ? 8000 : 800;
}

Seconds AnalysisWorker::backoff(int attempts)
{
    // 30 × 2^5 already passes the cap; stopping there keeps the shift small.
    const int doublings = std::clamp(attempts, 1, 6) - 1;
    return std::min(maxBackoff, Seconds(30.0 * (1 << doublings)));
}

AnalysisWorker::AnalysisWorker(ScreenshotStore store, std::filesystem::path dataDirectory,
                               std::shared_ptr<LLMCompleting> llm, const AppClock& clock, JobSource job,
                               std::function<void()> onChange, std::unique_ptr<NetworkPathMonitor> pathMonitor)
    : m_store(std::move(store))
    , m_dataDirectory(std::move(dataDirectory))
    , m_llm(std::move(llm))
    , m_clock(clock)
    , m_job(std::move(job))
    , m_onChange(std::move(onChange))
    , m_pathMonitor(std::move(pathMonitor))
{
}

AnalysisWorker::~AnalysisWorker()
{
    stop();
}

void AnalysisWorker::start()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_started)
            return;
        m_started = true;
        m_pathSatisfied.reset();
    }
    m_loop.start([this] { return waitAfter(processNext()); });
    if (m_pathMonitor)
        m_pathMonitor->start([this](bool satisfied) { pathReported(satisfied); });
}

void AnalysisWorker::stop()
{
    std::stop_source passStop;
    {
        std::lock_guard lock(m_mutex);
        if (!m_started)
            return;
        m_started = false;
        passStop = m_passStop;
    }
    // A pass waiting for a drain's turn gives up instead of keeping the loop alive.
    passStop.request_stop();
    if (m_pathMonitor)
        m_pathMonitor->stop();
    m_loop.stop();
    std::lock_guard lock(m_mutex);
    m_passStop = std::stop_source();
}

void AnalysisWorker::signal()
{
    m_loop.signal();
}

void AnalysisWorker::networkBecameAvailable()
{
    try {
        m_store.clearBackoff();
    } catch (const std::exception& error) {
        Log::failure("clearing backoff", error);
    }
    signal();
}

int AnalysisWorker::retryFailed()
{
    int requeued = 0;
    try {
        requeued = m_store.retryFailed([this](const std::string& path) {
            const auto file = StoredPath::resolve(m_dataDirectory, path);
            std::error_code error;
            return file && std::filesystem::is_regular_file(*file, error);
        });
    } catch (const std::exception& error) {
        Log::failure("retry", error);
        return 0;
    }
    m_onChange();
    signal();
    return requeued;
}

AnalysisWorker::Outcome AnalysisWorker::processNext()
{
    const std::stop_token stop = passStopToken();
    const GateTurn turn(m_gate, stop);
    if (!turn || stop.stop_requested())
        return Outcome::cancelled;
    const std::optional<Job> job = m_job();
    if (!job)
        return Outcome::notReady;
    if (!job->config.isConfigured())
        return Outcome::notConfigured;
    std::optional<Screenshot> due;
    try {
        due = m_store.nextDue(m_clock.now());
    } catch (const std::exception& error) {
        Log::failure("reading queue", error);
        return Outcome::idle;
    }
    if (!due)
        return Outcome::idle;
    return analyse(*due, *job, stop).outcome;
}

Seconds AnalysisWorker::waitAfter(Outcome outcome)
{
    switch (outcome) {
    case Outcome::done:
    case Outcome::rescheduled:
    case Outcome::skipped:
        return Seconds(0);
    case Outcome::failed:
        return failurePause;
    case Outcome::notReady:
        return shortestIdleWait;
    case Outcome::notConfigured:
    // Only a stopping loop has its pass cancelled, and the stop ends the wait too.
    case Outcome::cancelled:
        return longestIdleWait;
    case Outcome::idle:
        break;
    }
    std::optional<Instant> next;
    try {
        next = m_store.earliestNextAttempt();
    } catch (const std::exception&) {
        // Unlogged: the pass that found nothing due has already said what is wrong, if anything.
    }
    if (!next)
        return longestIdleWait;
    return std::clamp(Seconds(*next - m_clock.now()), shortestIdleWait, longestIdleWait);
}

DrainResult AnalysisWorker::drainPending(const InstantRange& range, bool stopWhenUnreachable, const Progress& progress,
                                         std::stop_token stop)
{
    std::vector<std::int64_t> ids;
    try {
        ids = m_store.pendingIds(range);
    } catch (const std::exception&) {
        // A drain that cannot see the queue drains nothing; the summary goes on without it.
    }
    const int total = static_cast<int>(ids.size());
    const auto report = [&](int handled) {
        if (progress)
            progress(handled, total);
    };
    report(0);
    DrainResult result;
    for (int i = 0; i < total; ++i) {
        const auto [outcome, transientError] = drainOne(ids[static_cast<std::size_t>(i)], stop);
        switch (outcome) {
        case Outcome::done:
            ++result.analysed;
            break;
        case Outcome::failed:
            ++result.failed;
            break;
        case Outcome::skipped:
            ++result.skippedPrivate;
            break;
        case Outcome::rescheduled:
        case Outcome::idle:
        case Outcome::notConfigured:
        case Outcome::notReady:
            ++result.skipped;
            break;
        case Outcome::cancelled:
            // This shot and every one after it are left for later.
            result.skipped += total - i;
            result.stoppedWith = LLMCancelled().what();
            return result;
        }
        const bool unreachable = transientError && transientError->isUnreachable();
        if (stopWhenUnreachable && outcome == Outcome::rescheduled && unreachable) {
            result.skipped += total - i - 1;
            result.stoppedWith = transientError->message();
            return result;
        }
        report(i + 1);
    }
    return result;
}

std::size_t AnalysisWorker::waitingForGate() const
{
    return m_gate.waiting();
}

AnalysisWorker::Result AnalysisWorker::drainOne(std::int64_t id, const std::stop_token& stop)
{
    const GateTurn turn(m_gate, stop);
    if (!turn || stop.stop_requested())
        return {Outcome::cancelled, std::nullopt};
    const std::optional<Job> job = m_job();
    if (!job)
        return {Outcome::notReady, std::nullopt};
    if (!job->config.isConfigured())
        return {Outcome::notConfigured, std::nullopt};
    std::optional<Screenshot> shot;
    try {
        shot = m_store.get(id);
    } catch (const std::exception&) {
        return {Outcome::failed, std::nullopt};
    }
    if (!shot)
        return {Outcome::failed, std::nullopt};
    // Whatever happened to the row since the drain listed it counts as this drain's outcome.
    switch (shot->status) {
    case ScreenshotStatus::done:
        return {Outcome::done, std::nullopt};
    case ScreenshotStatus::failed:
        return {Outcome::failed, std::nullopt};
    case ScreenshotStatus::skipped:
        return {Outcome::skipped, std::nullopt};
    case ScreenshotStatus::awaitingNote:
        return {Outcome::idle, std::nullopt};
    case ScreenshotStatus::pending:
        break;
    }
    return analyse(*shot, *job, stop);
}

AnalysisWorker::Result AnalysisWorker::analyse(const Screenshot& shot, const Job& job, const std::stop_token& stop)
{
    Result result = analyseUnnotified(shot, job, stop);
    m_onChange();
    return result;
}

AnalysisWorker::Result AnalysisWorker::analyseUnnotified(const Screenshot& shot, const Job& job,
                                                         const std::stop_token& stop)
{
    // Every write leaves the row as it was when it fails, so the row stays due and comes back.
    const auto write = [](const auto& operation, Outcome outcome) {
        try {
            operation();
            return outcome;
        } catch (const std::exception& error) {
            Log::failure("updating analysis queue", error);
            return Outcome::failed;
        }
    };
    const auto unstored = m_unstored.extract(shot.id);

    if (shot.kind == ScreenshotKind::periodic && job.privateRules.matches(shot.window))
        return {write([&] { m_store.markSkipped(shot.id); }, Outcome::skipped), std::nullopt};

    if (!shot.path)
        return {write([&] { m_store.markFailed(shot.id, std::string(imageMissing)); }, Outcome::failed), std::nullopt};
    const auto imageFile = StoredPath::resolve(m_dataDirectory, *shot.path);
    if (!imageFile)
        return {write([&] { m_store.markFailed(shot.id, std::string(imageOutsideDataFolder)); }, Outcome::failed),
                std::nullopt};
    std::optional<std::string> image = readImage(*imageFile);
    if (!image)
        return {write([&] { m_store.markFailed(shot.id, std::string(imageMissing)); }, Outcome::failed), std::nullopt};

    const LLMRequest request = requestFor(shot, job, std::move(*image));
    const std::string recordedPrompt = request.recordedPrompt();
    Analysis analysis;
    if (!unstored.empty() && unstored.mapped().recordedPrompt == recordedPrompt) {
        // The model has answered this very prompt; only storing the answer failed.
        analysis = unstored.mapped().analysis;
    } else {
        try {
            const LLMReply reply = m_llm->complete(request, job.config, stop);
            analysis = Analysis{.screenshotId = shot.id,
                                .createdAt = m_clock.now(),
                                .model = !job.config.model.empty() ? job.config.model : reply.model.value_or(""),
                                .prompt = recordedPrompt,
                                .response = reply.text,
                                .durationMs = reply.durationMs()};
        } catch (const LLMError& error) {
            if (error.isTransient()) {
                const Instant retryAt = m_clock.now() + backoff(shot.attempts + 1);
                const auto reschedule = [&] { m_store.reschedule(shot.id, retryAt, error.message()); };
                return {write(reschedule, Outcome::rescheduled), error};
            }
            return {write([&] { m_store.markFailed(shot.id, error.message()); }, Outcome::failed), std::nullopt};
        } catch (const LLMCancelled&) {
            // Neither an answer nor a failure: the row stays as it was and comes back after a start.
            return {Outcome::cancelled, std::nullopt};
        }
    }
    const Outcome outcome = write([&] { m_store.markDone(analysis); }, Outcome::done);
    if (outcome == Outcome::failed)
        m_unstored.emplace(shot.id, UnstoredReply{recordedPrompt, std::move(analysis)});
    return {outcome, std::nullopt};
}

void AnalysisWorker::pathReported(bool satisfied)
{
    bool returned = false;
    {
        std::lock_guard lock(m_mutex);
        // The first report only tells the state; a way back from no network is a change to satisfied.
        returned = satisfied && m_pathSatisfied == false;
        m_pathSatisfied = satisfied;
    }
    if (returned)
        networkBecameAvailable();
}

std::stop_token AnalysisWorker::passStopToken() const
{
    std::lock_guard lock(m_mutex);
    return m_passStop.get_token();
}

} // namespace quillmere
