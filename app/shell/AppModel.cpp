#include "app/shell/AppModel.h"

#include "app/overview/OverviewModel.h"
#include "app/shell/AppOverviewHost.h"
#include "app/shell/OverviewDictationField.h"
#include "app/shell/SerialQueue.h"
#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/capture/AnalysisWorker.h"
#include "core/capture/CaptureError.h"
#include "core/capture/CaptureScheduler.h"
#include "core/capture/ScreenCapturer.h"
#include "core/capture/ScreenshotStore.h"
#include "core/day/DayQuery.h"
#include "core/day/Retention.h"
#include "core/digests/MeetingDigestService.h"
#include "core/digests/MeetingOwnership.h"
#include "core/digests/PageDigestService.h"
#include "core/digests/PageDigestStore.h"
#include "core/digests/SummaryRunLog.h"
#include "core/lifecycle/FirstRunSetup.h"
#include "core/lifecycle/RelaunchCommand.h"
#include "core/notes/ClipNotification.h"
#include "core/notes/ClipStore.h"
#include "core/notes/ExtensionCopy.h"
#include "core/notes/NoteStore.h"
#include "core/notes/TodoAppend.h"
#include "core/notes/TodoToggle.h"
#include "core/notes/Utf16.h"
#include "core/platform/AppIdentity.h"
#include "core/search/SearchIndex.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "core/storage/DataDirectoryError.h"
#include "core/tracking/ForegroundProbe.h"
#include "core/tracking/MeetingStore.h"
#include "core/tracking/MeetingTracker.h"
#include "core/tracking/MicUsageMonitor.h"
#include "core/tracking/PauseSchedule.h"
#include "core/tracking/Permissions.h"
#include "core/tracking/PresenceMonitor.h"
#include "core/tracking/SpanStore.h"
#include "core/tracking/TrackerActor.h"
#include "core/voice/VoiceFiles.h"
#include "core/voice/VoiceNoteConversion.h"

#include <QDateTime>
#include <QLocale>
#include <QSocketNotifier>

#include <unistd.h>

#include <chrono>
#include <future>
#include <mutex>

namespace quillmere {

namespace {

const std::string ownBundleId{AppIdentity::quillmereBundleId};

std::string sceneId(AppModel::MainWindow window)
{
    switch (window) {
    case AppModel::MainWindow::overview: return "overview";
    case AppModel::MainWindow::settings: return "settings";
    case AppModel::MainWindow::intro: return "intro";
    }
    return "overview";
}

} // namespace

// The last foreground state of another application, written on the probe's thread and read by the
// captures on the scheduler's.
class AppModel::LatestForeground {
public:
    void set(const ForegroundState& state)
    {
        std::lock_guard lock(m_mutex);
        m_value = state;
    }
    std::optional<ForegroundState> get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<ForegroundState> m_value;
};

AppModel::AppModel(Platform& platform, Launch launch, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_launch(launch)
    , m_lastForeground(std::make_shared<LatestForeground>())
{
    m_overview = std::make_unique<OverviewModel>(platform.clock(), platform.mainLoop(), platform.preferences(),
                                                 TimeZone::current(), QLocale().name().toStdString());
    m_overviewHost = std::make_unique<AppOverviewHost>(*this);
    connect(this, &AppModel::dataVersionChanged, m_overview.get(), [this] { m_overview->dataVersionDidChange(); });
    m_accessibilityGranted = Permissions::accessibility(m_platform.access()) == PermissionState::granted;
    m_screenRecordingGranted = Permissions::screenRecording(m_platform.access()) == PermissionState::granted;
    m_configuredDataDirectory = DataDirectory::resolve(m_platform.preferences());
    m_dataDirectory = m_configuredDataDirectory;
    m_dictations = std::make_unique<DictationController>(m_platform.microphone(), m_platform.mainLoop(),
                                                         m_platform.clock(), dictationHost());
    connect(m_dictations.get(), &DictationController::dictatingChanged, this, &AppModel::stateChanged);
    m_overviewDictation = std::make_unique<OverviewDictationField>(*m_overview);
    m_dictations->setSearchField(m_overviewDictation.get());
    m_overview->setSearchDictationControl({[this](bool keepText, bool submit) { stopSearchDictation(keepText, submit); },
                                           [this] { toggleSearchDictation(); }});
    openStorage();
    if (m_handedOver)
        return;
    m_permissionTimer = m_platform.mainLoop().repeat(permissionPollInterval, [this] { pollPermissions(); });
}

OverviewHost& AppModel::overviewHost() const
{
    return *m_overviewHost;
}

AppModel::~AppModel()
{
    m_overview->setHost(nullptr);
    m_overview->setSearchDictationControl({});
    // Background work that would post back ends first; the services then end in reverse order.
    m_lockWait = {};
    m_dictations.reset();
    m_conversion.reset();
    m_background.reset();
    m_probe.reset();
    m_micMonitor.reset();
    m_meetingTracker.reset();
    m_presence.reset();
    m_events.reset();
    m_scheduler.reset();
}

template <typename T>
void AppModel::assign(T& field, T value)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT stateChanged();
}

void AppModel::openStorage()
{
    try {
        DataDirectory::prepare(m_dataDirectory);
        if (!m_dataDirectoryLock) {
            try {
                m_dataDirectoryLock = DataDirectory::lock(m_dataDirectory);
            } catch (const DataDirectoryError& error) {
                // A copy that still listens takes over: it opens its overview and this one ends.
                if (error.kind() == DataDirectoryError::Case::inUse
                    && DataDirectorySocket::send(m_dataDirectory, reopenRequest)) {
                    Log::line("Quillmere: asked the running Quillmere to open its overview");
                    m_handedOver = true;
                    return;
                }
                throw;
            }
            listenForRequests();
        }
        m_database = AppDatabase::open(m_dataDirectory,
                                       [](AppDatabase& database) { SearchIndex::fillHashes(database); });
        m_settingsStore = std::make_unique<SettingsStore>(m_dataDirectory, m_platform.credentials());
        m_privateRules = m_settingsStore->settings().privateRules;
        const bool settingsFileExists = std::filesystem::exists(m_dataDirectory / SettingsStore::fileName);
        assign(m_isSetupPending, FirstRunSetup::isPending(settingsFileExists, m_platform.preferences()));
        Q_EMIT stateChanged();
        if (!m_isSetupPending)
            startServices();
    } catch (const std::exception& error) {
        handleStartupFailure(error);
    }
}

void AppModel::handleStartupFailure(const std::exception& error)
{
    if (const auto* folder = dynamic_cast<const DataDirectoryError*>(&error);
        folder && folder->kind() == DataDirectoryError::Case::inUse)
        assign(m_dataDirectoryInUse, true);
    assign(m_startupError, std::optional<std::string>(error.what()));
    Log::line(std::string("Quillmere: startup failed: ") + error.what());
}

void AppModel::listenForRequests()
{
    try {
        m_listener.emplace(m_dataDirectory);
    } catch (const std::exception& error) {
        Log::failure("listening on the data folder's socket", error);
        return;
    }
    m_listenerNotifier = new QSocketNotifier(m_listener->descriptor(), QSocketNotifier::Read, this);
    connect(m_listenerNotifier, &QSocketNotifier::activated, this, [this] { readRequests(); });
}

void AppModel::readRequests()
{
    while (m_listener) {
        const auto message = m_listener->receive();
        if (!message)
            return;
        handleMessage(*message);
    }
}

void AppModel::handleMessage(std::string_view message)
{
    if (message == quitRequest) {
        Log::line("Quillmere: quit requested by another Quillmere");
        requestQuit();
    } else if (message == reopenRequest) {
        openOverview(true);
    } else if (message == clipStoredHint()) {
        clipStored();
    }
}

std::string AppModel::clipStoredHint()
{
    return ClipNotification::name(AppIdentity::quillmereBundleId);
}

void AppModel::startServices()
{
    Platform& platform = m_platform;
    MainLoop& loop = platform.mainLoop();
    const AppClock& clock = platform.clock();
    const auto settings = m_settingsStore->snapshot();
    QPointer<AppModel> self(this);
    // The overview reads the open database even when a recording service fails to start below.
    m_overview->setHost(m_overviewHost.get());

    m_desktop = platform.openDesktop();
    Desktop& desktop = *m_desktop;

    m_tracker = std::make_shared<TrackerActor>(SpanStore(m_database), clock, settings->switchDelay(), ownBundleId);

    m_screenshotStore = std::make_unique<ScreenshotStore>(m_database);
    m_screenshotStore->releaseAwaitingNote();

    m_capturer = std::make_unique<ScreenCapturer>(m_dataDirectory, *m_screenshotStore, desktop.windows(),
                                                  desktop.grabber(), clock, ownBundleId);

    SettingsStore* settingsStore = m_settingsStore.get();
    m_analysisWorker = std::make_unique<AnalysisWorker>(
        *m_screenshotStore, m_dataDirectory, platform.modelClient(), clock,
        [settingsStore] { return AnalysisWorker::Job::fromSettings(*settingsStore->snapshot()); },
        [self, &loop] {
            loop.post([self] {
                if (!self)
                    return;
                self->refreshCounts();
                self->bumpDataVersion();
            });
        },
        desktop.networkPathMonitor());

    createDigestServices();

    ScreenCapturer* capturer = m_capturer.get();
    AnalysisWorker* worker = m_analysisWorker.get();
    SystemAccess* access = &platform.access();
    std::shared_ptr<LatestForeground> latest = m_lastForeground;
    m_scheduler = std::make_unique<CaptureScheduler>(
        settings->captureInterval(), clock,
        [access] { return Permissions::screenRecording(*access) == PermissionState::granted; },
        [capturer, worker, settingsStore, latest, self, &loop] {
            loop.post([self] {
                if (self)
                    self->flash(IconFlash::camera, periodicFlash);
            });
            const auto current = settingsStore->snapshot();
            try {
                capturer->capture(static_cast<int>(current->maxImageEdge), current->captureActiveWindowOnly,
                                  latest->get(), TimeZone::current());
            } catch (const std::exception& error) {
                Log::failure("capture", error);
            }
            worker->signal();
            loop.post([self] {
                if (!self)
                    return;
                self->refreshCounts();
                self->bumpDataVersion();
            });
        });

    m_events = std::make_unique<SerialQueue>();
    m_presence = std::make_unique<PresenceMonitor>(
        Seconds(double(settings->idleThresholdSeconds)),
        PresenceMonitor::Handlers{[this](Instant at) { deliverActive(at); },
                                  [this](Instant at, InactiveReason reason) { deliverInactive(at, reason); }},
        loop, clock, desktop.idleTime(), desktop.sessionEvents());
    m_presence->setPauseEnded([self] {
        if (!self)
            return;
        self->m_settingsStore->update([](Settings& changed) { changed.pausedUntil.reset(); });
        if (self->m_meetingTracker)
            self->m_meetingTracker->setPaused(false);
        Q_EMIT self->stateChanged();
    });
    if (settings->pausedUntil && *settings->pausedUntil <= clock.now())
        m_settingsStore->update([](Settings& changed) { changed.pausedUntil.reset(); });

    openNoteWindows();
    ApplicationWindowTitles* titles = &desktop.windowTitles();
    m_meetingTracker = std::make_unique<MeetingTracker>(
        MeetingStore(m_database), clock, TimeZone::current(),
        [titles] { return titles->titles(AppIdentity::teamsBundleId); });
    m_meetingTracker->setHandlers({
        [this](const Meeting& meeting) { meetingStarted(meeting.id, meeting.startedAt); },
        [this](std::int64_t id, Instant at) { meetingEnded(id, at); },
        [self](std::int64_t id, const std::string& title) {
            if (self)
                self->meetingTitled(id, title);
        },
    });
    m_meetingTracker->recoverFromCrash();
    resumeMeetingFollowUps();
    setUpWebClips();
    m_meetingTracker->setPaused(m_settingsStore->settings().pausedUntil.has_value());

    m_micMonitor = std::make_unique<MicUsageMonitor>(teamsBundleIds(), desktop.audioProcesses(), loop);

    // Recordings of dictations an earlier run left behind.
    VoiceFiles::clearDictation(m_dataDirectory);
    // Seam: the note store and the note windows come here.
    convertVoiceNotes();

    m_probe = std::make_unique<ForegroundProbe>(loop, desktop.windows(), desktop.urls(), clock, ownBundleId,
                                                [this](const ForegroundState& state, Instant at) {
                                                    deliverForeground(state, at);
                                                });
    m_background = std::make_unique<SerialQueue>();

    // The start job: the tracker first (after closing what a crash left open), then the scheduler, then
    // the main-thread monitors and the probe, and the analysis worker last.
    std::shared_ptr<TrackerActor> tracker = m_tracker;
    CaptureScheduler* scheduler = m_scheduler.get();
    m_events->post([tracker, scheduler, self, &loop] {
        tracker->recoverFromCrash();
        tracker->start();
        scheduler->start();
        loop.post([self] {
            if (!self || !self->m_presence)
                return;
            self->m_presence->setPaused(self->pausedUntilSetting());
            self->m_presence->start();
            self->m_probe->start();
            self->m_micMonitor->start([self](bool micOn) {
                if (self)
                    self->micSampled(micOn);
            });
            self->m_analysisWorker->start();
        });
    });

    refreshCounts();
    runRetention();
    m_retentionTimer = loop.repeat(Retention::runInterval, [this] { runRetention(); });
    m_markedCaptures = std::make_unique<SerialQueue>();
    registerHotkeys();
    m_settingsObservation = m_settingsStore->observe(
        [this](const std::shared_ptr<const Settings>& changed) { settingsChanged(*changed); });
    Q_EMIT stateChanged();
}

void AppModel::convertVoiceNotes()
{
    if (!m_conversion)
        m_conversion = std::make_unique<SerialQueue>();
    Platform* platform = &m_platform;
    MainLoop& loop = m_platform.mainLoop();
    QPointer<AppModel> self(this);
    m_conversion->post([database = m_database, folder = m_dataDirectory, platform, self, &loop] {
        try {
            const int converted = VoiceNoteConversion::run(
                database, folder,
                [platform](const std::filesystem::path& file, const std::string& locale) {
                    return platform->transcribeFile(file, locale);
                });
            if (converted > 0)
                loop.post([self] {
                    if (self)
                        self->bumpDataVersion();
                });
        } catch (const std::exception& error) {
            Log::failure("converting voice notes", error);
        }
    });
}

DictationController::Host AppModel::dictationHost()
{
    return {
        [this] { return m_dataDirectory; },
        [this]() -> std::optional<std::pair<std::string, std::string>> {
            if (!m_settingsStore)
                return std::nullopt;
            const auto settings = m_settingsStore->snapshot();
            return std::pair(settings->voicePrimaryLocale, settings->voiceSecondaryLocale);
        },
        [this](std::shared_ptr<VoiceRecording> recording, const std::string& locale,
               LiveTranscription::UpdateHandler onUpdate, LiveTranscription::PhaseHandler onPhase) {
            return m_platform.liveTranscription(std::move(recording), locale, std::move(onUpdate), std::move(onPhase));
        },
        [this] { flash(MenuContent::IconFlash::warning, DictationController::warningFlash); },
        [this] { return meetingForNewNote(); },
        [this] { return frontmostApp(); },
        [this](std::optional<WindowSystem::WindowId> window) { returnTo(window); },
    };
}

std::optional<std::int64_t> AppModel::meetingForNewNote() const
{
    if (m_currentMeetingId)
        return m_currentMeetingId;
    if (!m_database)
        return std::nullopt;
    try {
        const AppClock& clock = m_platform.clock();
        if (const auto meeting = MeetingOwnership::meetingOfNoteCreatedAt(DayQuery(m_database, clock), clock.now()))
            return meeting->id;
    } catch (const std::exception&) {
        // A failed look-up counts as no meeting.
    }
    return std::nullopt;
}

std::optional<WindowSystem::WindowId> AppModel::frontmostApp() const
{
    if (!m_desktop)
        return std::nullopt;
    const auto front = m_desktop->windows().frontWindow();
    if (!front || front->pid == ::getpid() || (front->app && front->app->bundleId == ownBundleId))
        return std::nullopt;
    return front->window;
}

void AppModel::returnTo(std::optional<WindowSystem::WindowId> window)
{
    if (!m_desktop)
        return;
    if (!window) {
        // X11 has no "deactivate": the front window of another process takes the focus instead.
        for (const WindowInfo& each : m_desktop->windows().onScreenWindows()) {
            if (each.layer == 0 && each.pid != ::getpid()) {
                window = each.id;
                break;
            }
        }
    }
    if (window)
        m_desktop->activateWindow(*window);
}

void AppModel::createDigestServices()
{
    MainLoop& loop = m_platform.mainLoop();
    const AppClock& clock = m_platform.clock();
    SettingsStore* settingsStore = m_settingsStore.get();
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
        m_database, m_platform.modelClient(), clock, TimeZone::current(),
        [settingsStore] { return MeetingDigestService::Job::fromSettings(*settingsStore->snapshot()); },
        onMain(&AppModel::meetingDigestStateChanged), runLog);

    m_pageDigestService = std::make_unique<PageDigestService>(
        m_database, m_platform.modelClient(), clock, TimeZone::current(),
        [settingsStore] { return PageDigestService::Job::fromSettings(*settingsStore->snapshot()); },
        onMain(&AppModel::pageDigestStateChanged), runLog);

    // The digest closures ignore the stop token: the digest services stop their model calls when
    // they are destroyed, after the summary service.
    AnalysisWorker* worker = m_analysisWorker.get();
    MeetingDigestService* meetings = m_digestService.get();
    PageDigestService* pages = m_pageDigestService.get();
    m_summaryService = std::make_unique<SummaryService>(
        m_database, m_platform.modelClient(), clock,
        [worker](const InstantRange& range, const SummaryService::Progress& progress, std::stop_token stop) {
            return worker->drainPending(range, true, progress, stop);
        },
        [meetings](const DayRange& day, const SummaryService::Progress& progress, std::stop_token stop) {
            return meetings->digestsForSummary(day, progress, std::move(stop));
        },
        [pages](const DayRange& day, const SummaryService::Progress& progress, std::stop_token stop) {
            return pages->digestsForSummary(day, progress, std::move(stop));
        },
        [settingsStore] { return SummaryService::Job::fromSettings(*settingsStore->snapshot()); },
        [self, &loop](const SummaryService::State& state) {
            loop.post([self, state] {
                if (self)
                    self->summaryStateReported(state);
            });
        },
        runLog);
}

void AppModel::meetingDigestStateChanged(std::int64_t meetingId, const std::optional<DigestActivity>& activity)
{
    if (activity)
        m_digestActivities[meetingId] = *activity;
    else
        m_digestActivities.erase(meetingId);
    bumpDataVersion();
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

DayRange AppModel::today() const
{
    const int start = m_settingsStore ? m_settingsStore->settings().dayStart() : DayRange::defaultStartMinutes;
    return DayRange::containing(m_platform.clock().now(), start, TimeZone::current());
}

bool AppModel::summarize(const DayRange& day)
{
    if (!m_summaryService || m_summaryState.isRunning())
        return false;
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

PrivateRules AppModel::privateRules() const
{
    return m_settingsStore ? m_settingsStore->settings().privateMatcher() : PrivateRules();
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
    bool deleted = false;
    if (m_database) {
        try {
            ClipStore(m_database).remove(id);
            deleted = true;
        } catch (const std::exception& error) {
            Log::failure("deleting clip", error);
        }
    }
    bumpDataVersion();
    return deleted;
}

void AppModel::openNote(std::int64_t id)
{
    if (m_noteWindows)
        m_noteWindows->openNote(id);
}

void AppModel::openMeetingNotes(std::int64_t meetingId)
{
    if (m_noteWindows)
        m_noteWindows->openMeetingNotes(meetingId, true);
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
    if (!m_pageDigestService || !m_database)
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

void AppModel::deliverForeground(const ForegroundState& state, Instant at)
{
    if (state.bundleId != ownBundleId)
        m_lastForeground->set(state);
    if (!m_events)
        return;
    std::shared_ptr<TrackerActor> tracker = m_tracker;
    m_events->post([tracker, state, at] { tracker->observe(state, at); });
}

void AppModel::deliverActive(Instant at)
{
    if (!m_events)
        return;
    std::shared_ptr<TrackerActor> tracker = m_tracker;
    CaptureScheduler* scheduler = m_scheduler.get();
    m_events->post([tracker, scheduler, at] {
        tracker->becameActive(at);
        scheduler->becameActive(at);
    });
}

void AppModel::deliverInactive(Instant at, InactiveReason reason)
{
    if (!m_events)
        return;
    std::shared_ptr<TrackerActor> tracker = m_tracker;
    CaptureScheduler* scheduler = m_scheduler.get();
    m_events->post([tracker, scheduler, at, reason] {
        tracker->becameInactive(at, reason);
        scheduler->becameInactive();
    });
}

void AppModel::settingsChanged(const Settings& settings)
{
    if (m_presence)
        m_presence->setIdleThreshold(Seconds(double(settings.idleThresholdSeconds)));
    if (m_tracker)
        m_tracker->setDebounce(settings.switchDelay());
    if (m_scheduler)
        m_scheduler->setInterval(settings.captureInterval());
    applyStoredShortcuts(settings);
    privateRulesChanged(settings.privateRules);
    if (m_analysisWorker)
        m_analysisWorker->signal();
    Q_EMIT stateChanged();
    bumpDataVersion();
}

void AppModel::micSampled(bool micOn)
{
    if (m_lastMicSample != micOn) {
        Log::line(std::string("Quillmere: Teams microphone ") + (micOn ? "on" : "off"));
        m_lastMicSample = micOn;
    }
    if (m_meetingTracker)
        m_meetingTracker->sample(micOn);
}

void AppModel::meetingStarted(std::int64_t id, Instant at)
{
    assign(m_currentMeetingId, std::optional<std::int64_t>(id));
    if (m_presence)
        m_presence->setInMeeting(true, at);
    if (m_noteWindows)
        m_noteWindows->openMeetingNotes(id, false);
    bumpDataVersion();
}

void AppModel::meetingEnded(std::int64_t id, Instant at)
{
    if (m_currentMeetingId == id)
        assign(m_currentMeetingId, std::optional<std::int64_t>());
    if (m_presence)
        m_presence->setInMeeting(false, at);
    startGracePeriod(id, at + meetingGracePeriod);
    if (m_noteWindows)
        m_noteWindows->refreshMeetingNotes(id);
    bumpDataVersion();
}

void AppModel::resumeMeetingFollowUps()
{
    if (!m_database)
        return;
    const AppClock& clock = m_platform.clock();
    const Instant now = clock.now();
    const DayRange day = today();
    const auto settings = m_settingsStore->snapshot();
    std::vector<DayMeeting> meetings;
    try {
        meetings = DayQuery(m_database, clock)
                       .load(InstantRange{day.start(), day.end()}, Seconds(double(settings->idleThresholdSeconds)))
                       .meetings;
    } catch (const std::exception& error) {
        Log::line(std::string("Quillmere: loading today's meetings failed: ") + error.what());
        return;
    }
    for (const DayMeeting& meeting : meetings) {
        if (meeting.isOpen)
            continue;
        const Instant graceEnd = meeting.end + meetingGracePeriod;
        if (now < graceEnd) {
            startGracePeriod(meeting.id, graceEnd);
            continue;
        }
        if (meetingNotesOpen(meeting.id) || !m_digestService)
            continue;
        std::optional<MeetingDigestService::Inspection> inspection;
        try {
            inspection = m_digestService->inspect(meeting.id, settings->privateMatcher(),
                                                  Seconds(double(settings->idleThresholdSeconds)));
        } catch (const std::exception& error) {
            Log::line(std::string("Quillmere: reading meeting digest failed: ") + error.what());
        }
        // A stale digest is not renewed at start: only a missing one is made.
        if (!inspection || !inspection->latest)
            queueMeetingDigest(meeting.id);
    }
}

void AppModel::startGracePeriod(std::int64_t meetingId, Instant until)
{
    const Seconds delay = std::max(Seconds(0.0), Seconds(until - m_platform.clock().now()));
    m_graceTasks[meetingId] = m_platform.mainLoop().once(delay, [this, meetingId] { gracePeriodEnded(meetingId); });
}

void AppModel::gracePeriodEnded(std::int64_t meetingId)
{
    m_graceTasks.erase(meetingId);
    if (m_noteWindows)
        m_noteWindows->refreshMeetingNotes(meetingId);
    bumpDataVersion();
    // Notes still open: their closing queues the digest.
    if (!meetingNotesOpen(meetingId))
        queueMeetingDigestIfStale(meetingId);
}

std::vector<std::int64_t> AppModel::meetingsInGracePeriod() const
{
    std::vector<std::int64_t> ids;
    for (const auto& [id, task] : m_graceTasks)
        ids.push_back(id);
    return ids;
}

void AppModel::queueMeetingDigestIfStale(std::int64_t meetingId)
{
    if (!m_digestService)
        return;
    const auto settings = m_settingsStore->snapshot();
    std::optional<MeetingDigestService::Inspection> inspection;
    try {
        inspection = m_digestService->inspect(meetingId, settings->privateMatcher(),
                                              Seconds(double(settings->idleThresholdSeconds)));
    } catch (const std::exception& error) {
        Log::line(std::string("Quillmere: reading meeting digest failed: ") + error.what());
        return;
    }
    if (!inspection || inspection->meeting.isOpen || inspection->isCurrent())
        return;
    queueMeetingDigest(meetingId);
}

void AppModel::queueMeetingDigest(std::int64_t meetingId)
{
    QPointer<AppModel> self(this);
    m_platform.mainLoop().post([self, meetingId] {
        if (self && self->m_digestService)
            self->m_digestService->enqueue(meetingId);
    });
}

void AppModel::bumpDataVersion()
{
    ++m_dataVersion;
    Q_EMIT dataVersionChanged(m_dataVersion);
}

// --- The tray icon's flash and marked moments ---

void AppModel::flash(IconFlash kind, Seconds seconds)
{
    assign(m_iconFlash, std::optional<IconFlash>(kind));
    // Replacing the timer cancels the older flash's, which so never clears a newer flash.
    m_flashTimer = m_platform.mainLoop().once(seconds, [this] { assign(m_iconFlash, std::optional<IconFlash>()); });
}

void AppModel::markMoment()
{
    // A panel still open keeps what was typed so far as the earlier moment's note.
    if (m_noteWindows)
        m_noteWindows->finishNotePanel();
    if (!m_capturer || !m_markedCaptures)
        return;
    if (Permissions::screenRecording(m_platform.access()) != PermissionState::granted) {
        flash(IconFlash::warning, warningFlash);
        return;
    }
    const auto window = m_lastForeground->get();
    ScreenCapturer* capturer = m_capturer.get();
    MainLoop& loop = m_platform.mainLoop();
    QPointer<AppModel> self(this);
    m_markedCaptures->post([capturer, window, self, &loop] {
        std::optional<Screenshot> shot;
        std::optional<std::string> error;
        try {
            shot = capturer->captureMarked(ScreenCapturer::markedMaxEdge, window, TimeZone::current());
            if (!shot)
                error = CaptureError(CaptureError::Kind::noDisplay).what();
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        loop.post([self, shot, error] {
            if (self)
                self->markedMomentCaptured(shot, error);
        });
    });
}

void AppModel::markedMomentCaptured(const std::optional<Screenshot>& shot, const std::optional<std::string>& error)
{
    if (error || !shot) {
        Log::failure("marked capture", error.value_or(""));
        flash(IconFlash::warning, warningFlash);
        return;
    }
    flash(IconFlash::star, markedFlash);
    bumpDataVersion();
    showNotePanel(*shot);
}

void AppModel::showNotePanel(const Screenshot& shot)
{
    if (!m_noteWindows) {
        // Nobody can ask for the note: the moment goes to analysis as if the note had been skipped.
        setScreenshotNote(shot.id, std::nullopt);
        return;
    }
    std::optional<Rect> monitor;
    if (m_desktop) {
        for (const Screen& screen : m_desktop->windows().screens()) {
            if (screen.id == shot.displayId) {
                monitor = screen.frame;
                break;
            }
        }
    }
    QPointer<AppModel> self(this);
    m_noteWindows->openNotePanel(monitor, [self, id = shot.id](std::optional<std::string> note) {
        if (self)
            self->setScreenshotNote(id, note);
    });
}

void AppModel::setScreenshotNote(std::int64_t id, const std::optional<std::string>& note)
{
    changeScreenshotNote("saving note", [&](ScreenshotStore& store) { store.setNote(id, note); });
}

void AppModel::updateScreenshotNote(std::int64_t id, const std::optional<std::string>& note)
{
    std::optional<std::string> trimmed;
    if (note) {
        const QString text = QString::fromStdString(*note).trimmed();
        if (!text.isEmpty())
            trimmed = text.toStdString();
    }
    changeScreenshotNote("updating note", [&](ScreenshotStore& store) { store.updateNote(id, trimmed); });
}

void AppModel::changeScreenshotNote(std::string_view work, const std::function<void(ScreenshotStore&)>& change)
{
    if (m_screenshotStore) {
        try {
            change(*m_screenshotStore);
        } catch (const std::exception& error) {
            Log::failure(work, error);
        }
    }
    refreshCounts();
    bumpDataVersion();
    signalAnalysis();
}

void AppModel::signalAnalysis()
{
    QPointer<AppModel> self(this);
    m_platform.mainLoop().post([self] {
        if (self && self->m_analysisWorker)
            self->m_analysisWorker->signal();
    });
}

// --- Global shortcuts ---

void AppModel::registerHotkeys()
{
    GlobalShortcuts* shortcuts = m_platform.globalShortcuts();
    if (!shortcuts)
        return;
    QPointer<AppModel> self(this);
    const std::pair<std::string_view, void (AppModel::*)()> actions[] = {
        {markMomentShortcut, &AppModel::markMoment},
        {voiceNoteShortcut, &AppModel::voiceNoteHotkey},
        {newNoteShortcut, &AppModel::newNoteHotkey},
        {searchShortcut, &AppModel::searchHotkey},
    };
    for (const auto& [name, action] : actions) {
        shortcuts->setHandler(name, [self, action] {
            if (self)
                (self.data()->*action)();
        });
    }
    applyStoredShortcuts(m_settingsStore->settings());
}

void AppModel::applyStoredShortcuts(const Settings& settings)
{
    applyStoredShortcut(settings.markHotkey, markMomentShortcut);
    applyStoredShortcut(settings.voiceHotkey, voiceNoteShortcut);
    applyStoredShortcut(settings.noteHotkey, newNoteShortcut);
    applyStoredShortcut(settings.searchHotkey, searchShortcut);
}

void AppModel::applyStoredShortcut(const std::optional<Hotkey>& hotkey, std::string_view name)
{
    GlobalShortcuts* shortcuts = m_platform.globalShortcuts();
    // An unchanged shortcut is not registered again.
    if (!shortcuts || shortcuts->shortcut(name) == hotkey)
        return;
    const auto registration = shortcuts->setShortcut(name, hotkey);
    if (registration == GlobalShortcuts::Registration::taken)
        Log::line("Quillmere: the shortcut for " + std::string(name) + " is held by another program");
    else if (registration == GlobalShortcuts::Registration::unknownKey)
        Log::line("Quillmere: the shortcut for " + std::string(name) + " names no key of this keyboard");
    const auto found = m_shortcutRegistrations.find(name);
    if (found != m_shortcutRegistrations.end() && found->second == registration)
        return;
    m_shortcutRegistrations.insert_or_assign(std::string(name), registration);
    Q_EMIT shortcutsChanged();
}

void AppModel::setMarkHotkey(std::optional<Hotkey> hotkey)
{
    storeHotkey(&Settings::markHotkey, hotkey);
}

void AppModel::setVoiceHotkey(std::optional<Hotkey> hotkey)
{
    storeHotkey(&Settings::voiceHotkey, hotkey);
}

void AppModel::setNoteHotkey(std::optional<Hotkey> hotkey)
{
    storeHotkey(&Settings::noteHotkey, hotkey);
}

void AppModel::setSearchHotkey(std::optional<Hotkey> hotkey)
{
    storeHotkey(&Settings::searchHotkey, hotkey);
}

void AppModel::storeHotkey(std::optional<Hotkey> Settings::*field, std::optional<Hotkey> hotkey)
{
    if (m_settingsStore)
        m_settingsStore->update([field, hotkey](Settings& settings) { settings.*field = hotkey; });
}

void AppModel::voiceNoteHotkey()
{
    if (m_dictations->isDictating()) {
        m_dictations->stopDictation(true, true);
        return;
    }
    if (m_noteWindows && m_noteWindows->dictateInKeyWindow())
        return;
    m_dictations->speakNote();
}

void AppModel::newNoteHotkey()
{
    if (m_noteWindows) {
        switch (m_noteWindows->keyWindow()) {
        case NoteWindowing::KeyWindow::note:
            if (const auto previous = m_noteWindows->closeKeyNoteWindow())
                m_desktop->activateWindow(*previous);
            return;
        case NoteWindowing::KeyWindow::meetingNotes:
            if (const auto previous = m_noteWindows->saveKeyMeetingNotes())
                m_desktop->activateWindow(*previous);
            return;
        case NoteWindowing::KeyWindow::none: break;
        }
    }
    if (!m_noteWindows)
        return;
    if (!m_currentMeetingId) {
        m_noteWindows->openNewNote(false);
        return;
    }
    const std::int64_t meetingId = *m_currentMeetingId;
    const auto front = frontWindowOfAnotherApplication();
    if (!m_noteWindows->openMeetingNotes(meetingId, true))
        return;
    m_noteWindows->setMeetingNotesReturnWindow(meetingId, front);
    m_noteWindows->moveMeetingNotesCursorToEnd(meetingId);
}

void AppModel::searchHotkey()
{
    openOverview(true);
    m_overview->requestSearchFocus();
}

std::optional<WindowSystem::WindowId> AppModel::frontWindowOfAnotherApplication()
{
    if (!m_desktop)
        return std::nullopt;
    const auto front = m_desktop->windows().frontWindow();
    if (!front || (front->app && front->app->bundleId == ownBundleId) || front->pid == ::getpid())
        return std::nullopt;
    return front->window;
}

void AppModel::privateRulesChanged(const std::vector<PrivateRule>& rules)
{
    // Only a rule that went away can free a screenshot: added or reordered rules change nothing here.
    const bool removed = std::any_of(m_privateRules.begin(), m_privateRules.end(), [&rules](const PrivateRule& old) {
        return std::find(rules.begin(), rules.end(), old) == rules.end();
    });
    m_privateRules = rules;
    if (!removed || !m_screenshotStore)
        return;
    try {
        // The views hear of it through the change count that every settings change moves.
        if (m_screenshotStore->requeueSkipped(PrivateRules(rules)) > 0)
            refreshCounts();
    } catch (const std::exception& error) {
        Log::failure("re-queueing skipped screenshots", error);
    }
}

// --- Note windows, todos and notes ---

void AppModel::openNoteWindows()
{
    QPointer<AppModel> self(this);
    NoteWindowing::Events events{
        [self] {
            if (self)
                self->bumpDataVersion();
        },
        [self](std::int64_t meetingId) {
            if (self)
                self->digestAfterNotesClosed(meetingId);
        },
        [self](std::optional<std::int64_t> meetingId) {
            if (self && meetingId)
                self->digestAfterNotesClosed(*meetingId);
        },
        [self](std::int64_t meetingId) {
            return self ? self->meetingDigestInfo(meetingId) : std::nullopt;
        },
        [self] { return self ? self->frontmostApp() : std::nullopt; },
    };
    m_noteWindows = m_platform.openNoteWindows(m_database, std::move(events));
    if (m_noteWindows)
        m_noteWindows->connectDictation(*m_dictations);
}

void AppModel::meetingTitled(std::int64_t id, const std::string& title)
{
    if (!m_noteWindows || !m_database)
        return;
    std::optional<Meeting> meeting;
    try {
        meeting = MeetingStore(m_database).get(id);
    } catch (const std::exception&) {
        return;
    }
    if (!meeting)
        return;
    m_noteWindows->updateMeetingTitle(id, title, MeetingTracker::defaultTitle(meeting->startedAt, TimeZone::current()));
}

bool AppModel::meetingNotesOpen(std::int64_t meetingId) const
{
    return m_noteWindows && m_noteWindows->meetingNotesOpen(meetingId);
}

void AppModel::toggleTodo(const Todo& todo, const TodoSource& source)
{
    const Instant now = m_platform.clock().now();
    if (source.kind == TodoSource::Kind::note) {
        const auto inWindow =
            m_noteWindows ? m_noteWindows->toggleNoteTodo(source.id, todo.line, todo.text, todo.done) : std::nullopt;
        if (!inWindow && m_database) {
            NoteStore notes(m_database);
            std::optional<WrittenNote> note;
            try {
                note = notes.get(source.id);
            } catch (const std::exception&) {
            }
            if (note) {
                if (const auto body = TodoToggle::apply(note->body, todo.line, todo.text, todo.done)) {
                    try {
                        notes.update(note->id, note->title, *body, now);
                    } catch (const std::exception& error) {
                        Log::failure("saving todo", error);
                    }
                }
            }
        }
    } else {
        const auto inWindow =
            m_noteWindows ? m_noteWindows->toggleMeetingTodo(source.id, todo.line, todo.text, todo.done) : std::nullopt;
        if (!inWindow && m_database) {
            MeetingStore meetings(m_database);
            std::optional<Meeting> meeting;
            try {
                meeting = meetings.get(source.id);
            } catch (const std::exception&) {
            }
            if (meeting) {
                if (const auto notes = TodoToggle::apply(Utf16::fromUtf8(meeting->notes), todo.line, todo.text, todo.done)) {
                    try {
                        meetings.update(meeting->id, meeting->title, Utf16::toUtf8(*notes));
                    } catch (const std::exception& error) {
                        Log::failure("saving todo", error);
                    }
                }
            }
        }
    }
    bumpDataVersion();
}

bool AppModel::addTodo(const std::u16string& text)
{
    if (!m_database)
        return false;
    const DayRange day = today();
    NoteStore notes(m_database);
    std::optional<WrittenNote> todoNote;
    try {
        todoNote = notes.latest(std::u16string(TodoAppend::noteTitle), InstantRange{day.start(), day.end()});
    } catch (const std::exception& error) {
        Log::failure("finding the Todos note", error);
        return false;
    }
    if (todoNote && m_noteWindows) {
        if (const auto shown = m_noteWindows->noteText(todoNote->id)) {
            if (m_noteWindows->isDictatingInNote(todoNote->id))
                return false;
            const auto edit = TodoAppend::edit(*shown, text);
            if (!edit)
                return false;
            // The window's own save tells the views.
            m_noteWindows->applyToNote(todoNote->id, *edit, "Add Todo");
            return true;
        }
    }
    const auto edit = TodoAppend::edit(todoNote ? todoNote->body : std::u16string(), text);
    if (!edit)
        return false;
    const Instant now = m_platform.clock().now();
    try {
        if (todoNote)
            notes.update(todoNote->id, todoNote->title, edit->applied(todoNote->body), now);
        else
            notes.insert(now, std::u16string(TodoAppend::noteTitle), edit->applied(u""), std::nullopt,
                         TimeZone::current());
    } catch (const std::exception& error) {
        Log::failure("adding todo", error);
        return false;
    }
    bumpDataVersion();
    return true;
}

bool AppModel::deleteNote(std::int64_t id)
{
    bool deleted = false;
    if (m_database) {
        try {
            NoteStore(m_database).remove(id);
            deleted = true;
        } catch (const std::exception& error) {
            Log::failure("deleting note", error);
        }
    }
    if (deleted && m_noteWindows)
        m_noteWindows->discardNote(id);
    bumpDataVersion();
    return deleted;
}

std::optional<NoteWindowing::DigestInfo> AppModel::meetingDigestInfo(std::int64_t meetingId) const
{
    if (!m_digestService)
        return std::nullopt;
    const auto settings = m_settingsStore->snapshot();
    std::optional<MeetingDigestService::Inspection> inspection;
    try {
        inspection = m_digestService->inspect(meetingId, settings->privateMatcher(),
                                              Seconds(double(settings->idleThresholdSeconds)));
    } catch (const std::exception& error) {
        Log::line(std::string("Quillmere: reading meeting digest failed: ") + error.what());
        return std::nullopt;
    }
    if (!inspection)
        return std::nullopt;
    const auto activity = m_digestActivities.find(meetingId);
    return NoteWindowing::DigestInfo{
        inspection->meeting,
        MeetingDigestState::derive(inspection->meeting, m_platform.clock().now(), meetingNotesOpen(meetingId),
                                   inspection->latest, inspection->input.fingerprint(),
                                   activity == m_digestActivities.end() ? std::nullopt
                                                                        : std::optional<DigestActivity>(activity->second)),
        inspection->latest};
}

void AppModel::digestAfterNotesClosed(std::int64_t meetingId)
{
    if (meetingNotesOpen(meetingId) || !m_digestService)
        return;
    const auto settings = m_settingsStore->snapshot();
    std::optional<MeetingDigestService::Inspection> inspection;
    try {
        inspection = m_digestService->inspect(meetingId, settings->privateMatcher(),
                                              Seconds(double(settings->idleThresholdSeconds)));
    } catch (const std::exception& error) {
        Log::line(std::string("Quillmere: reading meeting digest failed: ") + error.what());
        return;
    }
    if (!inspection || inspection->meeting.isOpen)
        return;
    // Before the end of the grace period its own job queues the digest.
    if (m_platform.clock().now() >= inspection->meeting.end + meetingGracePeriod)
        queueMeetingDigestIfStale(meetingId);
}

void AppModel::pollPermissions()
{
    const bool accessibility = Permissions::accessibility(m_platform.access()) == PermissionState::granted;
    if (accessibility != m_accessibilityGranted) {
        assign(m_accessibilityGranted, accessibility);
        if (m_probe) {
            m_probe->stop();
            m_probe->start();
        }
    }
    assign(m_screenRecordingGranted, Permissions::screenRecording(m_platform.access()) == PermissionState::granted);
}

void AppModel::refreshCounts()
{
    if (!m_screenshotStore)
        return;
    try {
        const auto counts = m_screenshotStore->counts();
        assign(m_pendingAnalyses, static_cast<long long>(counts.pending));
        assign(m_failedAnalyses, static_cast<long long>(counts.failed));
    } catch (const std::exception&) {
        // The counts on display stay as they were.
    }
}

void AppModel::runRetention(std::optional<RetentionCategory> category)
{
    if (!m_screenshotStore || !m_settingsStore || !m_background)
        return;
    Retention retention(*m_screenshotStore, m_dataDirectory, TimeZone::current());
    const auto settings = m_settingsStore->snapshot();
    std::vector<RetentionCategory> categories;
    if (category)
        categories.push_back(*category);
    else
        categories.assign(allRetentionCategories.begin(), allRetentionCategories.end());
    const AppClock& clock = m_platform.clock();
    MainLoop& loop = m_platform.mainLoop();
    QPointer<AppModel> self(this);
    m_background->post([retention, settings, categories, &clock, &loop, self]() mutable {
        const Instant now = clock.now();
        for (const RetentionCategory each : categories) {
            try {
                retention.execute(retention.plan(each, (*settings).*retentionDaysField(each), now));
            } catch (const std::exception& error) {
                Log::failure("retention of " + std::string(retentionCategoryText(each)), error);
            }
        }
        loop.post([self] {
            if (!self)
                return;
            ++self->m_storageVersion;
            Q_EMIT self->storageVersionChanged(self->m_storageVersion);
            self->bumpDataVersion();
        });
    });
}

std::optional<Instant> AppModel::pausedUntilSetting() const
{
    if (!m_settingsStore)
        return std::nullopt;
    return m_settingsStore->settings().pausedUntil;
}

std::optional<Instant> AppModel::currentPauseEnd() const
{
    const auto until = pausedUntilSetting();
    if (until && *until > m_platform.clock().now())
        return until;
    return std::nullopt;
}

AppStatus AppModel::status() const
{
    return AppStatus::of({m_dataDirectoryInUse, m_startupError.has_value(), m_isSetupPending,
                          m_accessibilityGranted, m_screenRecordingGranted, currentPauseEnd()});
}

std::string AppModel::statusText() const
{
    const AppStatus current = status();
    std::string time;
    if (current.pausedUntil) {
        const auto ms = epochMillis(*current.pausedUntil);
        time = QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).time(), QLocale::ShortFormat).toStdString();
    }
    return current.menuText(time);
}

MenuContent::State AppModel::menuState() const
{
    MenuContent::State state;
    state.statusText = statusText();
    state.status = status().kind;
    state.setupPending = m_isSetupPending;
    state.pendingAnalyses = m_pendingAnalyses;
    state.failedAnalyses = m_failedAnalyses;
    state.pauseInForce = currentPauseEnd().has_value();
    state.meetingInProgress = m_currentMeetingId.has_value();
    state.dictating = isDictating();
    state.flash = m_iconFlash;
    return state;
}

void AppModel::registerWindowActions(Shell& shell)
{
    const bool first = m_shell == nullptr;
    m_shell = &shell;
    if (!first)
        return;
    if (m_dataDirectoryInUse) {
        QPointer<AppModel> self(this);
        m_platform.mainLoop().post([self] {
            if (self)
                self->showDataFolderInUseAlert();
        });
    } else if (m_launch.openStorageSettings) {
        openSettings("storage");
        if (m_isSetupPending)
            m_shell->openWindow(sceneId(MainWindow::intro));
        m_shell->activate();
    } else if (m_launch.manual) {
        openOverview(true);
    }
}

void AppModel::openOverview(bool today)
{
    if (!m_shell)
        return;
    if (today && !m_isSetupPending && !m_overview->isVisible())
        m_overview->show(m_overview->today());
    m_shell->openWindow(sceneId(m_isSetupPending ? MainWindow::intro : MainWindow::overview));
    m_shell->activate();
}

void AppModel::openSettings(std::string_view pane)
{
    try {
        m_platform.preferences().setText("settings.pane", pane);
    } catch (const std::exception& error) {
        Log::failure("saving the settings pane", error);
    }
    if (m_shell) {
        m_shell->openWindow(sceneId(MainWindow::settings));
        m_shell->activate();
    }
}

void AppModel::mainWindowOpened(MainWindow window)
{
    const bool first = m_openMainWindows.empty();
    m_openMainWindows.insert(window);
    if (first && m_shell)
        m_shell->activate();
}

void AppModel::mainWindowClosed(MainWindow window)
{
    m_openMainWindows.erase(window);
}

void AppModel::closeAllWindows()
{
    m_dictations->stopSearchDictation(false, false);
    if (!m_shell)
        return;
    for (const auto window : {MainWindow::overview, MainWindow::settings, MainWindow::intro})
        m_shell->dismissWindow(sceneId(window));
}

void AppModel::perform(MenuContent::Action action)
{
    using MenuContent::Action;
    const Instant now = m_platform.clock().now();
    switch (action) {
    case Action::none: break;
    case Action::finishSetup:
        if (m_shell) {
            m_shell->openWindow(sceneId(MainWindow::intro));
            m_shell->activate();
        }
        break;
    case Action::retryFailed:
        if (m_analysisWorker)
            m_analysisWorker->retryFailed();
        break;
    case Action::pauseOneHour: pause(PauseSchedule::oneHour(now)); break;
    case Action::pauseUntilTomorrow: {
        const auto start = m_settingsStore ? m_settingsStore->settings().dayStartMinutes : 240;
        pause(PauseSchedule::untilTomorrow(now, static_cast<int>(std::clamp<std::int64_t>(start, 0, 1439)),
                                           TimeZone::current()));
        break;
    }
    case Action::resume: resume(); break;
    case Action::speakNote:
        if (isDictating())
            stopDictation(true, false);
        else
            speakNote();
        break;
    case Action::newNote:
    case Action::openMeetingNotes:
        // Seam: the note windows, dictation and meeting notes answer these once they exist.
        Log::line("Quillmere: notes are not available yet");
        break;
    case Action::openOverview: openOverview(true); break;
    case Action::settings:
        if (m_shell) {
            m_shell->openWindow(sceneId(MainWindow::settings));
            m_shell->activate();
        }
        break;
    case Action::quit: requestQuit(); break;
    }
}

void AppModel::completeSetup()
{
    if (!m_isSetupPending || !m_database)
        return;
    try {
        FirstRunSetup::complete(m_platform.preferences());
    } catch (const std::exception& error) {
        Log::failure("recording the finished setup", error);
    }
    assign(m_isSetupPending, false);
    try {
        startServices();
    } catch (const std::exception& error) {
        handleStartupFailure(error);
    }
    openOverview(true);
    if (m_shell)
        m_shell->dismissWindow(sceneId(MainWindow::intro));
}

void AppModel::pause(Instant until)
{
    if (m_settingsStore)
        m_settingsStore->update([until](Settings& settings) { settings.pausedUntil = until; });
    if (m_presence)
        m_presence->setPaused(until);
    if (m_meetingTracker)
        m_meetingTracker->setPaused(true);
    Q_EMIT stateChanged();
}

void AppModel::resume()
{
    if (m_settingsStore && m_settingsStore->settings().pausedUntil)
        m_settingsStore->update([](Settings& settings) { settings.pausedUntil.reset(); });
    if (m_presence)
        m_presence->setPaused(std::nullopt);
    if (m_meetingTracker)
        m_meetingTracker->setPaused(false);
    Q_EMIT stateChanged();
}

void AppModel::requestQuit()
{
    m_isQuitting = true;
    Q_EMIT terminateRequested();
}

bool AppModel::shutDown()
{
    stopDictation(false, false);
    // Seam: note and meeting-notes windows save here first.
    if (m_meetingTracker)
        m_meetingTracker->quit();
    if (!m_tracker || !m_events)
        return true;
    // Behind the events already queued, on the queue's thread: the main thread only waits.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::shared_ptr<TrackerActor> tracker = m_tracker;
    m_events->post([tracker, done] {
        tracker->quit();
        done->set_value();
    });
    const bool inTime = finished.wait_for(std::chrono::duration<double>(shutDownWait)) == std::future_status::ready;
    if (!inTime)
        Log::line("Quillmere: the span tracker did not close its span in time");
    return inTime;
}

void AppModel::relaunch()
{
    try {
        RelaunchCommand(static_cast<std::int32_t>(::getpid()), m_platform.executable()).start();
    } catch (const std::exception& error) {
        Log::failure("relaunch", error);
        assign(m_restartError, std::optional<std::string>("Could not restart Quillmere."));
        return;
    }
    requestQuit();
}

void AppModel::setRestartError(std::optional<std::string> error)
{
    assign(m_restartError, std::move(error));
}

void AppModel::setConfiguredDataDirectory(std::filesystem::path folder)
{
    assign(m_configuredDataDirectory, std::move(folder));
}

std::vector<std::string> AppModel::workLostByRestart() const
{
    std::vector<std::string> lost;
    if (m_dictations->isDictating())
        lost.emplace_back("The dictation. Its text is not kept.");
    if (m_dictations->isSearchDictating())
        lost.emplace_back("The dictation in the search field.");
    if (m_currentMeetingId)
        lost.emplace_back("The meeting in progress.");
    return lost;
}

void AppModel::showDataFolderInUseAlert()
{
    if (!m_shell)
        return;
    const auto owner = DataDirectory::lockOwner(m_dataDirectory);
    const std::string label = owner ? owner->name : "Another Quillmere";
    m_shell->activate();
    const auto answer = m_shell->askDataFolderInUse(
        label + " is already recording",
        "It uses the data folder " + m_dataDirectory.string() + ". Only one Quillmere can record into a data folder.");
    switch (answer) {
    case Shell::InUseAnswer::quit: requestQuit(); return;
    case Shell::InUseAnswer::chooseAnotherFolder: openSettings("storage"); return;
    case Shell::InUseAnswer::quitOtherAndContinue: break;
    }
    // Never a signal to a pid read from the lock file: the other copy is asked over the folder's
    // socket, whose receiver checks that the request comes from the same user.
    DataDirectorySocket::send(m_dataDirectory, quitRequest);
    QPointer<AppModel> self(this);
    MainLoop& loop = m_platform.mainLoop();
    m_lockWait = std::jthread([folder = m_dataDirectory, label, self, &loop](std::stop_token stop) {
        std::shared_ptr<DataDirectoryLock> taken;
        try {
            if (auto lock = DataDirectory::waitForLock(folder, lockTakeOverWait, stop))
                taken = std::make_shared<DataDirectoryLock>(std::move(*lock));
            else
                return; // cancelled: the model is going
        } catch (const std::exception&) {
        }
        loop.post([self, taken, label] {
            if (!self)
                return;
            if (taken) {
                self->takeOverLock(std::move(*taken));
                return;
            }
            if (self->m_shell) {
                self->m_shell->activate();
                self->m_shell->tell(label + " did not quit",
                                    "This Quillmere records nothing. Quit the other one and restart, or choose "
                                    "another data folder in Settings › Storage.");
            }
        });
    });
}

void AppModel::takeOverLock(DataDirectoryLock lock)
{
    m_dataDirectoryLock = std::move(lock);
    listenForRequests();
    assign(m_dataDirectoryInUse, false);
    assign(m_startupError, std::optional<std::string>());
    openStorage();
    if (m_launch.manual)
        openOverview(true);
}

} // namespace quillmere
