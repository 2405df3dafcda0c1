#include "app/shell/AppModel.h"

#include "app/overview/ClockTime.h"
#include "app/overview/OverviewModel.h"
#include "app/shell/AppModelInternals.h"
#include "app/shell/AppOverviewHost.h"
#include "app/shell/OverviewDictationField.h"
#include "app/shell/SerialQueue.h"
#include "app/shell/UserWrites.h"
#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/capture/AnalysisWorker.h"
#include "core/capture/CaptureScheduler.h"
#include "core/capture/ScreenCapturer.h"
#include "core/capture/ScreenshotStore.h"
#include "core/day/Retention.h"
#include "core/digests/MeetingDigestService.h"
#include "core/digests/PageDigestService.h"
#include "core/llm/StoppableClient.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "core/tracking/ForegroundProbe.h"
#include "core/tracking/MeetingTracker.h"
#include "core/tracking/MicUsageMonitor.h"
#include "core/tracking/PauseSchedule.h"
#include "core/tracking/Permissions.h"
#include "core/tracking/PresenceMonitor.h"
#include "core/tracking/TrackerActor.h"

#include <QLocale>

namespace quillmere {

AppModel::AppModel(Platform& platform, Launch launch, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_launch(launch)
    , m_lastForeground(std::make_shared<LatestForeground>())
    , m_modelCalls(std::make_shared<StoppableClient>(platform.modelClient()))
{
    m_overview = std::make_unique<OverviewModel>(platform.clock(), platform.mainLoop(), platform.preferences(),
                                                 TimeZone::current(), QLocale().name().toStdString());
    m_overviewReads = std::make_unique<SerialQueue>();
    m_overview->setBackground([queue = m_overviewReads.get()](std::function<void()> job) {
        queue->post(std::move(job), "a read of the overview's day");
    });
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
    // No job is left waiting for the credential store when the services below are joined.
    if (m_settingsStore)
        m_settingsStore->stopWaitingForKey();
    // Background work that would post back ends first; the services then end in reverse order.
    m_lockWait = {};
    m_dictations.reset();
    m_conversion.reset();
    m_userWrites.reset();
    m_background.reset();
    m_probe.reset();
    m_micMonitor.reset();
    m_meetingTracker.reset();
    m_presence.reset();
    m_events.reset();
    m_scheduler.reset();
}

DayRange AppModel::today() const
{
    const int start = m_settingsStore ? m_settingsStore->settings().dayStart() : DayRange::defaultStartMinutes;
    return DayRange::containing(m_platform.clock().now(), start, TimeZone::current());
}

PrivateRules AppModel::privateRules() const
{
    return m_settingsStore ? m_settingsStore->settings().privateMatcher() : PrivateRules();
}

void AppModel::settingsChanged(const Settings& settings)
{
    if (m_presence)
        m_presence->setIdleThreshold(Seconds(double(settings.idleThresholdSeconds)));
    // The tracker holds its lock while it writes, and a write may wait for the database: the change
    // goes through the tracker's queue, never onto the main thread's wait.
    if (m_tracker && m_events)
        m_events->post([tracker = m_tracker, delay = settings.switchDelay()] { tracker->setDebounce(delay); });
    if (m_scheduler)
        m_scheduler->setInterval(settings.captureInterval());
    applyStoredShortcuts(settings);
    privateRulesChanged(settings.privateRules);
    updateSettingsReadability();
    if (m_analysisWorker)
        m_analysisWorker->signal();
    Q_EMIT stateChanged();
    if (ViewedSettings viewed = viewedSettings(settings); viewed != m_viewedSettings) {
        m_viewedSettings = std::move(viewed);
        bumpDataVersion();
    }
}

AppModel::ViewedSettings AppModel::viewedSettings(const Settings& settings)
{
    return {settings.dayStart(), settings.idleThresholdSeconds, settings.privateRules};
}

void AppModel::bumpDataVersion()
{
    ++m_dataVersion;
    Q_EMIT dataVersionChanged(m_dataVersion);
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
        int removed = 0;
        for (const RetentionCategory each : categories) {
            try {
                removed += retention.execute(retention.plan(each, (*settings).*retentionDaysField(each), now));
            } catch (const std::exception& error) {
                Log::failure("retention of " + std::string(retentionCategoryText(each)), error);
            }
        }
        loop.post([self, removed] {
            if (!self)
                return;
            ++self->m_storageVersion;
            Q_EMIT self->storageVersionChanged(self->m_storageVersion);
            // The views read their records again only when the pass removed some.
            if (removed > 0)
                self->bumpDataVersion();
        });
    }, "a retention pass");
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
                          m_accessibilityGranted, m_screenRecordingGranted, currentPauseEnd(), settingsUnreadable(),
                          m_screenshotStorageFailure, m_unsavedWrite});
}

std::string AppModel::statusText() const
{
    const AppStatus current = status();
    std::string time;
    if (current.pausedUntil)
        time = formatClockTime(*current.pausedUntil, TimeZone::current());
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
    state.newNoteShortcut = registeredShortcut(newNoteShortcut);
    state.voiceNoteShortcut = registeredShortcut(voiceNoteShortcut);
    return state;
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
        // A note meant to stand alone, even during a call: the meeting's notes have their own item.
        if (m_noteWindows)
            m_noteWindows->openNewNote(false);
        break;
    case Action::openMeetingNotes:
        if (m_currentMeetingId)
            openMeetingNotes(*m_currentMeetingId);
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

} // namespace quillmere
