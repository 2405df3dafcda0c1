#include "app/shell/AppModel.h"

#include "app/overview/OverviewModel.h"
#include "app/shell/AppModelInternals.h"
#include "app/shell/AppOverviewHost.h"
#include "app/shell/SerialQueue.h"
#ifdef QUILLMERE_WITH_STALL_PROBE
#include "app/shell/StallProbe.h"
#endif
#include "app/shell/UserWrite.h"
#include "app/shell/UserWrites.h"
#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/capture/AnalysisWorker.h"
#include "core/capture/CaptureScheduler.h"
#include "core/capture/ScreenCapturer.h"
#include "core/capture/ScreenshotStore.h"
#include "core/day/Retention.h"
#include "core/lifecycle/FirstRunSetup.h"
#include "core/llm/StoppableClient.h"
#include "core/notes/ClipNotification.h"
#include "core/notes/UnsavedNotes.h"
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
#include "core/tracking/Permissions.h"
#include "core/tracking/PresenceMonitor.h"
#include "core/tracking/SpanStore.h"
#include "core/tracking/TrackerActor.h"
#include "core/voice/VoiceFiles.h"
#include "core/voice/VoiceNoteConversion.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillmere {

namespace {

// The entries set aside at a start, for the person: "a marked moment and a marked moment's note",
// "the note 'Plan'", …
std::string keptEntriesText(const std::vector<UnsavedNotes::Write>& entries)
{
    std::vector<std::string> names;
    for (const UnsavedNotes::Write& entry : entries) {
        if (const auto write = UserWrite::fromJson(entry)) {
            names.push_back(write->description());
            continue;
        }
        const auto title = entry.find("title");
        if (entry.contains("kind") || title == entry.end() || !title->is_string())
            names.emplace_back("a record this version cannot read");
        else if (title->get<std::string>().empty())
            names.emplace_back("an untitled note");
        else
            names.push_back("the note '" + title->get<std::string>() + "'");
    }
    std::string text;
    for (std::size_t index = 0; index < names.size(); ++index)
        text += (index == 0 ? "" : index + 1 == names.size() ? " and " : ", ") + names[index];
    return text;
}

} // namespace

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
        // Before any window, first start included: browsers started from now on give their pages, and the
        // Permissions pane finds the session as recording will.
        if (!m_accessibility.isActive())
            m_accessibility = m_platform.switchAccessibilityOn();
        // The clip host writes into the same file: a background write that meets its write waits until
        // it ends or the quit begins, while the user interface's thread gives up within its loop's budget.
        AppDatabase::WriteWait wait;
        wait.timeout = writeWaitTimeout;
        wait.untilStopped = true;
        wait.impatientThread = std::this_thread::get_id();
        wait.impatientTimeout = mainThreadWriteWait;
        wait.afterStop = quitWriteWait;
        m_database = AppDatabase::open(m_dataDirectory, {}, wait);
        m_userWrites = std::make_unique<UserWrites>(m_database, m_platform.mainLoop(), m_dataDirectory);
        fillSearchHashes();
        // The credential store answers over D-Bus, which may take long or never come: the first window
        // does not wait for it. A read of an earlier store still waiting is left behind with it.
        m_settingsStore = std::make_unique<SettingsStore>(m_dataDirectory, m_platform.credentials(),
                                                          m_platform.mainLoop());
        m_privateRules = m_settingsStore->settings().privateRules;
        updateSettingsReadability();
        const bool settingsFileExists = std::filesystem::exists(m_dataDirectory / SettingsStore::fileName);
        assign(m_isSetupPending, FirstRunSetup::isPending(settingsFileExists, m_platform.preferences()));
        Q_EMIT stateChanged();
        if (!m_isSetupPending)
            startServices();
    } catch (const std::exception& error) {
        handleStartupFailure(error);
    }
}

SerialQueue& AppModel::background()
{
    if (!m_background)
        m_background = std::make_unique<SerialQueue>();
    return *m_background;
}

void AppModel::writeInBackground(UserWrite write, std::function<void(AppModel&)> then,
                                 std::function<void(AppModel&, const std::string& error, bool givenUp)> failed)
{
    QPointer<AppModel> self(this);
    const std::uint64_t number = ++m_writesPosted;
    m_userWrites->post(
        std::move(write),
        [self, number, then = std::move(then)] {
            if (!self)
                return;
            self->writeLanded(number);
            then(*self);
        },
        [self, number, failed = std::move(failed)](const std::string& error, bool givenUp) {
            if (!self)
                return;
            self->writeFailed(number, error, givenUp);
            if (failed)
                failed(*self, error, givenUp);
        });
}

void AppModel::writeFailed(std::uint64_t number, const std::string& error, bool givenUp)
{
    if (givenUp) {
        m_failingWrites.erase(number);
        m_writeGivenUp = error;
    } else {
        m_failingWrites[number] = error;
    }
    showUnsavedWrite();
}

void AppModel::writeLanded(std::uint64_t number)
{
    if (m_failingWrites.erase(number) > 0)
        showUnsavedWrite();
}

void AppModel::showUnsavedWrite()
{
    assign(m_unsavedWrite, m_failingWrites.empty() ? m_writeGivenUp : m_failingWrites.begin()->second);
    m_overview->pendingWritesChanged();
}

// A folder with many documents written since the last run takes seconds to hash: the fill runs in the
// background, and a search fills whatever is still missing before it reads.
void AppModel::fillSearchHashes()
{
    background().post([database = m_database] {
        try {
            SearchIndex::fillHashes(*database);
        } catch (const std::exception& error) {
            Log::failure("filling the search hashes", error);
        }
    });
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
    // What the last run kept goes back where it belongs first, a moment's note included; then the
    // moments still waiting for a note go to analysis without one.
    restoreUnsavedNotes();
    m_userWrites->postWork([](const std::shared_ptr<AppDatabase>& database) { ScreenshotStore(database).releaseAwaitingNote(); },
                           "releasing the marked moments left without a note");

    m_capturer = std::make_unique<ScreenCapturer>(m_dataDirectory, *m_screenshotStore, desktop.windows(),
                                                  desktop.grabber(), clock, ownBundleId);
    checkScreenshotFolder();

    SettingsStore* settingsStore = m_settingsStore.get();
    std::shared_ptr<const std::atomic<bool>> unreadable = m_settingsUnreadable;
    m_analysisWorker = std::make_unique<AnalysisWorker>(
        *m_screenshotStore, m_dataDirectory, m_modelCalls, clock,
        [settingsStore, unreadable]() -> std::optional<AnalysisWorker::Job> {
            const auto settings = settingsForModelNow(*settingsStore, *unreadable);
            return settings ? std::optional(AnalysisWorker::Job::fromSettings(*settings)) : std::nullopt;
        },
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
    std::shared_ptr<const std::atomic<bool>> quitAsked = m_quitAsked;
    std::shared_ptr<const std::atomic<bool>> present = m_present;
    // Asked before a capture begins and again just before the screen is read: a pause or an absence
    // reported meanwhile stops it there, whatever the scheduler or the database are doing.
    std::function<bool()> wanted = [settingsStore, unreadable, quitAsked, present, &clock] {
        if (unreadable->load() || quitAsked->load() || !present->load())
            return false;
        const auto pausedUntil = settingsStore->snapshot()->pausedUntil;
        return !pausedUntil || *pausedUntil <= clock.now();
    };
    m_scheduler = std::make_unique<CaptureScheduler>(
        settings->captureInterval(), clock,
        [access] { return Permissions::screenRecording(*access) == PermissionState::granted; },
        [capturer, worker, settingsStore, wanted, latest, self, &loop] {
            if (!wanted())
                return;
            // The flash shows a picture taken: it comes once the last check before the grab said yes.
            const std::function<bool()> lastCheck = [&wanted, self, &loop] {
                if (!wanted())
                    return false;
                loop.post([self] {
                    if (self)
                        self->flash(IconFlash::camera, periodicFlash);
                });
                return true;
            };
            const auto current = settingsStore->snapshot();
            try {
                capturer->capture(static_cast<int>(current->maxImageEdge), current->captureActiveWindowOnly,
                                  latest->get(), TimeZone::current(), lastCheck);
                worker->signal();
                postCaptureOutcome(self, loop, nullptr);
            } catch (const std::exception& error) {
                Log::failure("capture", error);
                postCaptureOutcome(self, loop, &error);
            }
            // Only the counts move: the shown day reloads when an analysis lands, not at every capture.
            loop.post([self] {
                if (self)
                    self->refreshCounts();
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
        [self](std::int64_t id, Instant startedAt, const std::string& title) {
            if (self)
                self->meetingTitled(id, startedAt, title);
        },
        // The meeting's length is right as soon as the database lets its end land.
        [this](std::int64_t id, Instant startedAt, Instant at) {
            writeInBackground(UserWrite{UserWrite::MeetingEnd{id, startedAt, at}},
                              [](AppModel& app) { app.bumpDataVersion(); });
        },
    });
    m_meetingTracker->recoverFromCrash();
    resumeMeetingFollowUps();
    setUpWebClips();
    m_meetingTracker->setPaused(m_settingsStore->settings().pausedUntil.has_value());

    m_micMonitor = std::make_unique<MicUsageMonitor>(teamsBundleIds(), desktop.audioProcesses(), loop);

    // Recordings of dictations an earlier run left behind.
    VoiceFiles::clearDictation(m_dataDirectory);
    convertVoiceNotes();

    m_probe = std::make_unique<ForegroundProbe>(loop, desktop.windows(), desktop.urls(), clock, ownBundleId,
                                                [this](const ForegroundState& state, Instant at) {
                                                    deliverForeground(state, at);
                                                });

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
    m_retentionStart = loop.once(startRetentionDelay, [this] { runRetention(); });
    m_retentionTimer = loop.repeat(Retention::runInterval, [this] { runRetention(); });
    m_markedCaptures = std::make_unique<SerialQueue>();
    registerHotkeys();
    m_viewedSettings = viewedSettings(m_settingsStore->settings());
    m_settingsObservation = m_settingsStore->observe(
        [this](const std::shared_ptr<const Settings>& changed) { settingsChanged(*changed); });
#ifdef QUILLMERE_WITH_STALL_PROBE
    StallProbe::startIfAsked(*this);
#endif
    Q_EMIT stateChanged();
}

void AppModel::restoreUnsavedNotes()
{
    // The database may be busy: the storing happens on the writes' road, before the writes of this run,
    // and the main thread only reads what is kept, to show it meanwhile, and hears that notes came back.
    // A restore the quit cuts short leaves what it did not store in its file.
    MainLoop& loop = m_platform.mainLoop();
    QPointer<AppModel> self(this);
    // The data folder is the person's choice, its own root; the state folder is ours, below the desktop's.
    const std::filesystem::path state = m_platform.stateFolder();
    const std::array places{std::pair(m_dataDirectory, m_dataDirectory), std::pair(state.parent_path(), state)};
    // Until the restore ends, what it stores shows as writes on their way: no window saves over it.
    for (const auto& [root, folder] : places)
        showKept(UnsavedNotes::kept(root, folder));
    // The road runs this work on its own thread, before it ends: the road outlives it.
    UserWrites* writes = m_userWrites.get();
    m_userWrites->postWork(
        [places, now = m_platform.clock().now(), self, &loop, writes](const std::shared_ptr<AppDatabase>& database) {
            int restored = 0;
            for (const auto& [root, folder] : places) {
                try {
                    restored += UnsavedNotes::restore(
                        root, folder, database, now,
                        [&database](const UnsavedNotes::Write& entry, const std::string& keptId,
                                    const std::vector<UnsavedNotes::Write>& setAside) {
                            return UserWrite::replayKept(database, entry, keptId, setAside);
                        },
                        [self, &loop](const std::filesystem::path& file, const std::vector<UnsavedNotes::Write>& entries) {
                            const std::string text = keptEntriesText(entries) + " kept at the last quit, set aside in " + file.string();
                            loop.post([self, text] {
                                if (!self)
                                    return;
                                self->m_writeGivenUp = text;
                                self->showUnsavedWrite();
                            });
                        },
                        &writes->asideFile());
                } catch (const std::exception& error) {
                    Log::failure("storing the notes kept at the last quit", error);
                }
            }
            // What a failure of the store left in the files is stored at the next start, over anything saved
            // meanwhile.
            bool stillKept = false;
            for (const auto& [root, folder] : places)
                stillKept = stillKept || !UnsavedNotes::kept(root, folder).empty();
            loop.post([self, restored, stillKept] {
                if (!self)
                    return;
                if (!stillKept)
                    self->keptRestoreEnded();
                if (restored > 0)
                    self->bumpDataVersion();
            });
        },
        "storing what the last run kept");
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

void AppModel::deliverForeground(const ForegroundState& state, Instant at)
{
    if (state.bundleId != ownBundleId)
        m_lastForeground->set(state);
    if (!m_events)
        return;
    std::shared_ptr<TrackerActor> tracker = m_tracker;
    m_events->post([tracker, state, at] { tracker->observe(state, at); });
}

// The scheduler hears of a presence change here, at once and in the order of the calls: its operations
// never wait for the database, while the tracker's write of the change may wait for another program.
void AppModel::deliverActive(Instant at)
{
    if (!m_events)
        return;
    m_present->store(true);
    m_scheduler->becameActive(at);
    std::shared_ptr<TrackerActor> tracker = m_tracker;
    m_events->post([tracker, at] { tracker->becameActive(at); });
}

void AppModel::deliverInactive(Instant at, InactiveReason reason)
{
    // Before anything else: a capture on its way stops at its next check.
    m_present->store(false);
    if (!m_events)
        return;
    m_scheduler->becameInactive();
    std::shared_ptr<TrackerActor> tracker = m_tracker;
    m_events->post([tracker, at, reason] { tracker->becameInactive(at, reason); });
}

void AppModel::completeSetup()
{
    if (!m_isSetupPending || !m_database)
        return;
    FirstRunSetup::complete(m_platform.preferences());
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
