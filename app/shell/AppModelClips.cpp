#include "app/shell/AppModel.h"

#include "app/shell/AppModelInternals.h"
#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/capture/AnalysisWorker.h"
#include "core/digests/MeetingDigestService.h"
#include "core/digests/PageDigestService.h"
#include "core/digests/PageDigestStore.h"
#include "core/digests/SummaryRunLog.h"
#include "core/llm/StoppableClient.h"
#include "core/notes/ClipStore.h"
#include "core/notes/ExtensionCopy.h"
#include "core/platform/AppIdentity.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppDatabase.h"

namespace quillmere {

void AppModel::createDigestServices()
{
    MainLoop& loop = m_platform.mainLoop();
    const AppClock& clock = m_platform.clock();
    SettingsStore* settingsStore = m_settingsStore.get();
    std::shared_ptr<const std::atomic<bool>> unreadable = m_settingsUnreadable;
    QPointer<AppModel> self(this);
    const SummaryRunLog runLog(m_dataDirectory);

    // A digest service reports from its worker: the report moves to the main thread.
    using StateChange = void (AppModel::*)(std::int64_t, const std::optional<DigestActivity>&);
    const auto onMain = [self, &loop](StateChange changed) {
        return [self, &loop, changed](std::int64_t id, const std::optional<DigestActivity>& activity) {
            loop.post([self, changed, id, activity] {
                if (self)
                    (self.data()->*changed)(id, activity);
            });
        };
    };

    m_digestService = std::make_unique<MeetingDigestService>(
        m_database, m_modelCalls, clock, TimeZone::current(),
        [settingsStore, unreadable] {
            return MeetingDigestService::Job::fromSettings(*settingsForModel(*settingsStore, *unreadable));
        },
        onMain(&AppModel::meetingDigestStateChanged), runLog);

    m_pageDigestService = std::make_unique<PageDigestService>(
        m_database, m_modelCalls, clock, TimeZone::current(),
        [settingsStore, unreadable] {
            return PageDigestService::Job::fromSettings(*settingsForModel(*settingsStore, *unreadable));
        },
        onMain(&AppModel::pageDigestStateChanged), runLog);

    // The digest closures ignore the stop token: the digest services stop their model calls when
    // they are destroyed, after the summary service.
    AnalysisWorker* worker = m_analysisWorker.get();
    MeetingDigestService* meetings = m_digestService.get();
    PageDigestService* pages = m_pageDigestService.get();
    m_summaryService = std::make_unique<SummaryService>(
        m_database, m_modelCalls, clock,
        [worker, settingsStore](const InstantRange& range, const SummaryService::Progress& progress,
                                std::stop_token stop) {
            // The drain's analyses do not wait for the stored key: the summary waits for it first.
            settingsStore->waitForKey(stop);
            return worker->drainPending(range, true, progress, stop);
        },
        [meetings](const DayRange& day, const SummaryService::Progress& progress, std::stop_token stop) {
            return meetings->digestsForSummary(day, progress, std::move(stop));
        },
        [pages](const DayRange& day, const SummaryService::Progress& progress, std::stop_token stop) {
            return pages->digestsForSummary(day, progress, std::move(stop));
        },
        [settingsStore, unreadable] {
            return SummaryService::Job::fromSettings(*settingsForModel(*settingsStore, *unreadable));
        },
        [self, &loop](const SummaryService::State& state) {
            loop.post([self, state] {
                if (self)
                    self->summaryStateReported(state);
            });
        },
        runLog);
}

void AppModel::pageDigestStateChanged(std::int64_t clipId, const std::optional<DigestActivity>& activity)
{
    if (activity)
        m_pageDigestActivities[clipId] = *activity;
    else
        m_pageDigestActivities.erase(clipId);
    if (!activity) {
        m_failedClipTimes.erase(clipId);
    } else if (activity->kind == DigestActivity::Kind::failed) {
        std::optional<Clip> clip;
        try {
            clip = ClipStore(m_database).clip(clipId, PrivateRules());
        } catch (const std::exception&) {
        }
        if (clip)
            m_failedClipTimes[clipId] = clip->clippedAt;
        else
            m_failedClipTimes.erase(clipId);
    }
    bumpDataVersion();
}

void AppModel::summaryStateReported(const SummaryService::State& state)
{
    if (m_summaryState == state)
        return;
    m_summaryState = state;
    Q_EMIT summaryStateChanged();
    if (state.kind == SummaryService::State::Kind::done)
        bumpDataVersion();
}

bool AppModel::summarize(const DayRange& day)
{
    if (!m_summaryService || m_summaryState.isRunning())
        return false;
    if (settingsUnreadable()) {
        summaryStateReported(SummaryService::State::failed(day.key(), std::string(AppStatus::settingsUnreadableText)));
        return false;
    }
    const SummaryService::State before = m_summaryState;
    summaryStateReported(SummaryService::State::analysing(day.key(), 0, 0));
    if (m_summaryService->summarize(day))
        return true;
    summaryStateReported(before);
    return false;
}

void AppModel::setUpWebClips()
{
    syncBrowserExtension();
    const std::string bundleId(AppIdentity::quillmereBundleId);
    // A copy without its clip host (a program run from the build tree) must not take the browsers'
    // manifests over from a copy that has one.
    std::error_code missing;
    if (!std::filesystem::is_regular_file(hostPath(), missing))
        Log::line("Quillmere: no clip host at " + hostPath().string() + "; the host manifests are left alone");
    else if (m_platform.hostManifest().refreshStale(hostPath(), bundleId))
        Log::line("Quillmere: host manifest rewritten for this copy of the app");
    // The clip host's hint arrives on the data folder's socket, which the model already reads.
    queuePageDigests();
}

std::filesystem::path AppModel::hostPath() const
{
    return m_platform.applicationFolder() / HostManifest::hostRelativePath;
}

std::optional<std::filesystem::path> AppModel::browserExtensionFolder() const
{
    std::error_code missing;
    for (const auto& folder : {m_platform.extensionCopyFolder(), m_platform.applicationFolder() / "extension"})
        if (std::filesystem::is_directory(folder, missing))
            return folder;
    return std::nullopt;
}

std::map<std::int64_t, PageDigestState> AppModel::pageDigestStates(const std::vector<Clip>& clips) const
{
    std::map<std::int64_t, PageDigestState> states;
    if (!m_database)
        return states;
    std::vector<std::int64_t> ids;
    for (const Clip& clip : clips)
        ids.push_back(clip.id);
    std::map<std::int64_t, PageDigest> latest;
    try {
        latest = PageDigestStore(m_database).latest(ids);
    } catch (const std::exception&) {
        // Shown as without digests.
    }
    const TimeZone calendar = TimeZone::current();
    for (const Clip& clip : clips) {
        const auto digest = latest.find(clip.id);
        const auto activity = m_pageDigestActivities.find(clip.id);
        states[clip.id] = PageDigestState::derive(
            clip, digest == latest.end() ? std::nullopt : std::optional<PageDigest>(digest->second),
            activity == m_pageDigestActivities.end() ? std::nullopt : std::optional<DigestActivity>(activity->second),
            calendar);
    }
    return states;
}

std::optional<Clip> AppModel::clip(std::int64_t id) const
{
    if (!m_database)
        return std::nullopt;
    try {
        return ClipStore(m_database).clip(id, privateRules());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool AppModel::deleteClip(std::int64_t id)
{
    if (!m_database || !m_userWrites || m_pendingWrites.deletesClip(id))
        return false;
    std::optional<Clip> clip;
    try {
        clip = ClipStore(m_database).clip(id, PrivateRules());
    } catch (const std::exception& error) {
        Log::failure("deleting clip", error);
    }
    if (!clip)
        return false;
    writeShown(UserWrite{UserWrite::ClipDeletion{id, clip->firstClippedAt, clip->title}});
    return true;
}

void AppModel::openClipWindow(std::int64_t clipId)
{
    if (m_shell)
        m_shell->openWindow(clipScene, clipId);
}

void AppModel::syncBrowserExtension()
{
    const auto source = m_platform.applicationFolder() / "extension";
    std::error_code missing;
    if (!std::filesystem::is_directory(source, missing))
        return;
    const auto copy = m_platform.extensionCopyFolder();
    try {
        if (ExtensionCopy::sync(source, copy))
            Log::line("Quillmere: browser extension copied to " + copy.string());
    } catch (const std::exception& error) {
        Log::line(std::string("Quillmere: copying the browser extension failed: ") + error.what());
    }
}

void AppModel::clipStored()
{
    bumpDataVersion();
    queuePageDigests();
}

void AppModel::queuePageDigests()
{
    if (!m_pageDigestService || !m_database || settingsUnreadable())
        return;
    const DayRange day = today();
    const PrivateRules rules = privateRules();
    std::vector<std::int64_t> pending;
    std::map<std::int64_t, Instant> clippedAt;
    try {
        pending = m_pageDigestService->pending(day, rules);
        for (const Clip& clip : ClipStore(m_database).clips(day, rules))
            clippedAt.emplace(clip.id, clip.clippedAt);
    } catch (const std::exception&) {
        return;
    }
    std::vector<std::int64_t> kept;
    for (const std::int64_t id : pending) {
        const auto failed = m_failedClipTimes.find(id);
        const auto clip = clippedAt.find(id);
        // A failed digest is tried again only once the page was clipped again.
        if (failed == m_failedClipTimes.end() || clip == clippedAt.end() || clip->second != failed->second)
            kept.push_back(id);
    }
    if (kept.empty())
        return;
    QPointer<AppModel> self(this);
    m_platform.mainLoop().post([self, kept] {
        if (!self || !self->m_pageDigestService)
            return;
        for (const std::int64_t id : kept)
            self->m_pageDigestService->enqueue(id);
    });
}

} // namespace quillmere
