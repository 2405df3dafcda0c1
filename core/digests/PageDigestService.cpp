#include "core/digests/PageDigestService.h"

#include "core/base/AppClock.h"
#include "core/base/Json.h"
#include "core/base/Text.h"
#include "core/digests/CompleteAndRecord.h"
#include "core/digests/PageDigestInput.h"
#include "core/llm/RawResponse.h"
#include "core/notes/ClipStore.h"
#include "core/settings/Settings.h"
#include "core/storage/AppDatabase.h"

#include <charconv>
#include <exception>
#include <limits>
#include <utility>

namespace quillmere {

namespace {

// Decimal with "," between groups of three digits; done by hand because the POSIX locale's number
// format does not group.
std::string groupedDigits(std::int64_t number)
{
    const std::string digits = std::to_string(number);
    const std::size_t first = digits.front() == '-' ? 1 : 0;
    std::string grouped = digits.substr(0, first);
    for (std::size_t i = first; i < digits.size(); ++i) {
        if (i > first && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::optional<std::int64_t> tokensInBody(const std::string& body)
{
    const auto json = Json::parse(body);
    if (!json || !json->is_object())
        return std::nullopt;
    const Json::Value* object = &*json;
    if (const auto error = json->find("error"); error != json->end() && error->is_object())
        object = &*error;
    const auto tokens = object->find("n_prompt_tokens");
    if (tokens == object->end())
        return std::nullopt;
    if (tokens->is_number_unsigned()) {
        const auto value = tokens->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (tokens->is_number_integer())
        return tokens->get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::int64_t> tokensInMessage(std::string_view message)
{
    // ASCII digits only: ICU's \d takes every script's digits, which no integer parse accepts.
    static const Text::Regex pattern("n_prompt_tokens[^0-9]{0,5}([0-9]+)");
    const auto match = pattern.firstMatch(message);
    if (!match || !match->groups.at(1))
        return std::nullopt;
    const std::string& digits = *match->groups[1];
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

PageDigestService::Job PageDigestService::Job::fromSettings(const Settings& settings)
{
    return Job{.config = LLMConfig(settings),
               .prompt = settings.pagePrompt,
               .thinking = settings.pageThinking,
               .userContext = settings.trimmedUserContext(),
               .privateRules = settings.privateMatcher(),
               .dayStartMinutes = settings.dayStart()};
}

std::int64_t PageDigestService::maxTokens(bool thinking)
{
    return thinking ? 64000 : 3000;
}

std::optional<std::int64_t> PageDigestService::promptTokenCount(const std::optional<std::string>& body,
                                                                 std::string_view message)
{
    if (body)
        if (const auto tokens = tokensInBody(*body))
            return tokens;
    return tokensInMessage(message);
}

std::string PageDigestService::tooLargeText(std::optional<std::int64_t> tokens)
{
    if (!tokens)
        return std::string(tooLargeMessage);
    return std::string(tooLargeMessage) + " (" + groupedDigits(*tokens) + " tokens)";
}

PageDigestService::PageDigestService(std::shared_ptr<AppDatabase> db, std::shared_ptr<LLMCompleting> llm,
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

PageDigestService::~PageDigestService() = default;

std::optional<PageDigestService::Activity> PageDigestService::activity(std::int64_t clipId) const
{
    return m_queue.activity(clipId);
}

std::map<std::int64_t, PageDigestService::Activity> PageDigestService::allActivities() const
{
    return m_queue.allActivities();
}

bool PageDigestService::isWorking() const
{
    return m_queue.isWorking();
}

bool PageDigestService::enqueue(std::int64_t clipId)
{
    if (!exists(clipId))
        return false;
    m_queue.enqueue(clipId);
    return true;
}

void PageDigestService::generateNow(std::int64_t clipId, Completion done)
{
    if (!exists(clipId)) {
        done(Outcome::failed(std::string(missingMessage)));
        return;
    }
    m_queue.enqueue(clipId, std::move(done));
}

PageDigestService::Outcome PageDigestService::generateNow(std::int64_t clipId, std::stop_token stop)
{
    if (!exists(clipId))
        return Outcome::failed(std::string(missingMessage));
    return m_queue.enqueueAndWait(clipId, std::move(stop));
}

std::vector<std::int64_t> PageDigestService::pending(const DayRange& day, const PrivateRules& rules) const
{
    const std::vector<Clip> clips = dayClips(day, rules);
    std::vector<std::int64_t> ids;
    for (const Clip& clip : clips)
        ids.push_back(clip.id);
    const auto latest = m_store.latest(ids);
    std::vector<std::int64_t> stale;
    for (const Clip& clip : clips) {
        const auto found = latest.find(clip.id);
        if (found == latest.end() || found->second.fingerprint != PageDigestInput(clip, m_calendar).fingerprint())
            stale.push_back(clip.id);
    }
    return stale;
}

LogBuilder::Digests PageDigestService::digestsForSummary(const DayRange& day, const Progress& progress,
                                                           std::stop_token stop)
{
    const Job job = m_job();
    std::vector<std::int64_t> ids;
    try {
        ids = pending(day, job.privateRules);
    } catch (const std::exception&) {
        // Nothing is generated; whatever current digests can be read still go to the summary.
    }
    const int total = static_cast<int>(ids.size());
    for (int k = 1; k <= total && !stop.stop_requested(); ++k) {
        if (progress)
            progress(k, total);
        generateNow(ids[static_cast<std::size_t>(k - 1)], stop);
    }

    LogBuilder::Digests digests;
    try {
        const std::vector<Clip> clips = dayClips(day, job.privateRules);
        std::vector<std::int64_t> clipIds;
        for (const Clip& clip : clips)
            clipIds.push_back(clip.id);
        const auto latest = m_store.latest(clipIds);
        for (const Clip& clip : clips) {
            const auto found = latest.find(clip.id);
            if (found != latest.end() && found->second.fingerprint == PageDigestInput(clip, m_calendar).fingerprint())
                digests.emplace(clip.id, found->second.response);
        }
    } catch (const std::exception&) {
        return {};
    }
    return digests;
}

PageDigestService::Outcome PageDigestService::generate(std::int64_t clipId, std::stop_token stop) const
{
    const Job job = m_job();
    std::optional<Clip> clip;
    try {
        clip = readClip(clipId);
    } catch (const std::exception& error) {
        return Outcome::failed(std::string(readFailurePrefix) + error.what());
    }
    if (!clip)
        return Outcome::failed(std::string(missingMessage));
    if (clip->isPrivate(job.privateRules))
        return Outcome::failed(std::string(privateMessage));

    const PageDigestInput input(*clip, m_calendar);
    LLMRequest request(job.userContext, input.render(job.prompt), std::nullopt, maxTokens(job.thinking), job.thinking,
                       temperature, timeout);
    // Only a refusal's body is kept: it may tell how large the prompt was.
    auto errorBody = std::make_shared<RawResponse>();
    request.onResponse = [errorBody](int status, std::string_view body) {
        if (status < 200 || status > 299)
            errorBody->store(status, body);
    };
    std::optional<LLMReply> reply;
    try {
        reply = completeAndRecord(request, *m_llm, job.config, m_runLog, runFolder(*clip, job), stop);
    } catch (const LLMError& error) {
        if (error.kind() == LLMError::Kind::contextExceeded)
            return Outcome::failed(tooLargeText(promptTokenCount(errorBody->body(), error.message())));
        return Outcome::failed(error.message());
    }

    PageDigest digest{.clipId = clipId,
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

bool PageDigestService::exists(std::int64_t clipId) const
{
    try {
        return readClip(clipId).has_value();
    } catch (const std::exception&) {
        // A clip that cannot be read counts as missing.
        return false;
    }
}

std::optional<Clip> PageDigestService::readClip(std::int64_t clipId) const
{
    return m_db->read([&](SQLite::Database& connection) { return ClipStore::fetchClip(connection, clipId); });
}

std::vector<Clip> PageDigestService::dayClips(const DayRange& day, const PrivateRules& rules) const
{
    std::vector<Clip> clips = m_db->read(
        [&](SQLite::Database& connection) { return ClipStore::fetchClips(connection, InstantRange{day.start(), day.end()}); });
    std::erase_if(clips, [&](const Clip& clip) { return clip.isPrivate(rules); });
    return clips;
}

std::optional<std::filesystem::path> PageDigestService::runFolder(const Clip& clip, const Job& job) const
{
    if (!m_runLog)
        return std::nullopt;
    const Instant now = m_clock.now();
    const std::string day = DayRange::containing(clip.firstClippedAt, job.dayStartMinutes, m_calendar).key();
    return m_runLog->directory() / day
        / ("page-" + std::to_string(clip.id) + "-" + SummaryRunLog::runStamp(now, m_calendar));
}

} // namespace quillmere
