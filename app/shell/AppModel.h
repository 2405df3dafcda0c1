#pragma once

#include "app/overview/PendingWrites.h"
#include "app/shell/AppStatus.h"
#include "app/shell/GlobalShortcuts.h"
#include "app/shell/MenuContent.h"
#include "app/shell/Platform.h"
#include "app/shell/Shell.h"
#include "app/shell/UserWrite.h"
#include "app/voice/DictationController.h"
#include "core/base/DayRange.h"
#include "core/base/MainLoop.h"
#include "core/base/Subscription.h"
#include "core/day/DayScreenshot.h"
#include "core/day/RetentionCategory.h"
#include "core/digests/DigestActivity.h"
#include "core/digests/PageDigestState.h"
#include "core/digests/SummaryService.h"
#include "core/notes/Clip.h"
#include "core/notes/Todo.h"
#include "core/notes/TodoSource.h"
#include "core/notes/UnsavedNotes.h"
#include "core/platform/Rect.h"
#include "core/settings/PrivateRule.h"
#include "core/settings/Hotkey.h"
#include "core/settings/PrivateRules.h"
#include "core/storage/DataDirectoryLock.h"
#include "core/storage/DataDirectorySocket.h"
#include "core/tracking/ForegroundState.h"
#include "core/capture/Screenshot.h"
#include "core/tracking/InactiveReason.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

class QSocketNotifier;

namespace quillmere {

class AnalysisWorker;
class AppDatabase;
class AppOverviewHost;
class OverviewDictationField;
class OverviewHost;
class OverviewModel;
class CaptureScheduler;
class FileWatch;
class ForegroundProbe;
class MeetingDigestService;
class MeetingTracker;
class MicUsageMonitor;
class PageDigestService;
class PresenceMonitor;
class ScreenCapturer;
class ScreenshotStore;
class SerialQueue;
class SettingsStore;
class StoppableClient;
class TrackerActor;
class UserWrites;

// The hub of the application: opens the data folder, owns every service once it is created, keeps the
// state the tray menu and the windows show, and carries the change counter through which views of
// stored data learn that they must reload. Lives on the main thread; every callback from a service
// moves there before it touches the model. Uses QtCore only.
class AppModel final : public QObject {
    Q_OBJECT
    // The bench's walk through the windows closes the settings window between its panes.
    friend class StallProbe;

public:
    enum class MainWindow { overview, settings, intro };

    // How the process was started.
    struct Launch {
        bool manual = true;               // false for the login item ("--login-item")
        bool openStorageSettings = false; // after a relaunch ("--open-storage-settings")
    };

    // The messages of the data folder's socket.
    static constexpr std::string_view quitRequest = "quit";
    // The scene of the clip windows, one per clip id.
    static constexpr std::string_view clipScene = "clip";
    static constexpr std::string_view reopenRequest = "reopen";
    // The clip host's "clip stored" hint for this application.
    static std::string clipStoredHint();
    static constexpr Seconds permissionPollInterval{2.0};
    static constexpr Seconds shutDownWait{2.0};
    static constexpr Seconds lockTakeOverWait{10.0};
    // How long opening the database waits for another program's write to it, and how long a recorder's
    // write waits before it says it waits on (until its turn comes or the quit).
    static constexpr std::chrono::milliseconds writeWaitTimeout{5000};
    // How long after the quit was asked any write still waits for another program's write or for its
    // turn: one end for all, so the tracker's close fits in shutDownWait and the threads end with it.
    static constexpr std::chrono::milliseconds quitWriteWait{1000};
    // How long a write of the user interface's thread waits for another program's write, or for this
    // program's other writes: the loop's budget. A window's save that gives up is tried again.
    static constexpr std::chrono::milliseconds mainThreadWriteWait{50};
    // How long after its end a meeting's digest waits, so that notes written just after it count.
    static constexpr Seconds meetingGracePeriod{600.0};
    // The start's retention pass waits this long: on a folder with much to delete it would slow the
    // first span and the first window.
    static constexpr Seconds startRetentionDelay{10.0};

    // Resolves and opens the data folder and, unless setup is pending, creates and starts the
    // services; a failure is kept in startupError(). Then starts the 2 s permission poll.
    AppModel(Platform& platform, Launch launch, QObject* parent = nullptr);
    ~AppModel() override;
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    // True when another copy held the folder and took the request to open its overview: this copy
    // has nothing to do and ends.
    bool handedOverToRunningCopy() const { return m_handedOver; }

    const std::filesystem::path& dataDirectory() const { return m_dataDirectory; }
    const std::optional<std::string>& startupError() const { return m_startupError; }
    bool dataDirectoryInUse() const { return m_dataDirectoryInUse; }
    bool isSetupPending() const { return m_isSetupPending; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    bool screenRecordingGranted() const { return m_screenRecordingGranted; }
    long long pendingAnalyses() const { return m_pendingAnalyses; }
    long long failedAnalyses() const { return m_failedAnalyses; }
    std::optional<std::int64_t> currentMeetingId() const { return m_currentMeetingId; }
    std::int64_t dataVersion() const { return m_dataVersion; }
    std::int64_t storageVersion() const { return m_storageVersion; }
    bool isQuitting() const { return m_isQuitting; }
    const std::optional<std::string>& restartError() const { return m_restartError; }
    // The Storage pane clears it after a new folder choice.
    void setRestartError(std::optional<std::string> error);
    // The folder the next start will use.
    const std::filesystem::path& configuredDataDirectory() const { return m_configuredDataDirectory; }
    void setConfiguredDataDirectory(std::filesystem::path folder);
    // Present once the services are created.
    ScreenshotStore* screenshotStore() const { return m_screenshotStore.get(); }
    // The user defaults (the settings window keeps its pane there).
    Preferences& preferences() const { return m_platform.preferences(); }
    std::shared_ptr<AppDatabase> database() const { return m_database; }
    SettingsStore* settingsStore() const { return m_settingsStore.get(); }
    // Every model call goes through it; stopped when the quit is asked for.
    const std::shared_ptr<StoppableClient>& modelCalls() const { return m_modelCalls; }
    // True while the settings file cannot be read: its private rules are unknown, so no screenshot is
    // taken or analysed and nothing is sent to the model (spans go on being recorded). Any thread.
    bool settingsUnreadable() const { return m_settingsUnreadable->load(); }
    // The settings window's way out of an unreadable file: keeps it aside, writes the defaults, and
    // resumes what the unreadable file held back.
    void startSettingsFromDefaults();
    // True once the services are created (setup done and the start succeeded up to the screenshots).
    bool servicesCreated() const { return m_tracker != nullptr; }
    // Meetings whose digest waits for the end of their grace period.
    std::vector<std::int64_t> meetingsInGracePeriod() const;
    // What the digest services are doing, by meeting and by clip id.
    const std::map<std::int64_t, DigestActivity>& digestActivities() const { return m_digestActivities; }
    const std::map<std::int64_t, DigestActivity>& pageDigestActivities() const { return m_pageDigestActivities; }
    // For each clip whose last page digest failed: its clip time at the failure.
    const std::map<std::int64_t, Instant>& failedClipTimes() const { return m_failedClipTimes; }
    const SummaryService::State& summaryState() const { return m_summaryState; }
    // The one model of the overview window, kept for the life of the process.
    OverviewModel& overview() const { return *m_overview; }
    // The overview's way into this model, for the views that act on the application.
    OverviewHost& overviewHost() const;
    MeetingDigestService* digestService() const { return m_digestService.get(); }
    PageDigestService* pageDigestService() const { return m_pageDigestService.get(); }

    // The day that contains now, by the settings' day start.
    DayRange today() const;
    // Starts the summary of the day and shows it as analysing at once; false without a summary service
    // or while a run of any day is in progress, and false with the run failed at once while the
    // settings file cannot be read.
    bool summarize(const DayRange& day);
    // The clip host stored a clip: views reload, and today's clips get their page digests.
    void clipStored();
    // Queues the page digests of today's clips that lack a current one, except those whose last digest
    // failed and that were not clipped again since.
    void queuePageDigests();
    // The digest state of each listed clip, by id.
    std::map<std::int64_t, PageDigestState> pageDigestStates(const std::vector<Clip>& clips) const;
    // The clip, unless it is missing, private or unreadable.
    std::optional<Clip> clip(std::int64_t id) const;
    // Removes the clip with its digests through the writes' road; false when it is not found or its
    // deletion is on its way already. The views leave it out at once.
    bool deleteClip(std::int64_t id);
    // The windows of one note, one meeting's notes and one clip, brought to the front or opened; a note
    // whose deletion is on its way opens nothing.
    void openNote(std::int64_t id);
    void openMeetingNotes(std::int64_t meetingId);
    void openClipWindow(std::int64_t clipId);
    // The folder the user loads into the browser: the copy, else the application's own; none without both.
    std::optional<std::filesystem::path> browserExtensionFolder() const;
    // The clip host the browsers' manifests name.
    std::filesystem::path hostPath() const;

    // The settings' pause end while it lies in the future.
    std::optional<Instant> currentPauseEnd() const;
    AppStatus status() const;
    // The status line, with a pause end in the user's short time style.
    std::string statusText() const;
    MenuContent::State menuState() const;
    std::vector<MenuContent::Item> menuItems() const { return MenuContent::items(menuState()); }
    std::string menuBarSymbol() const { return MenuContent::symbol(menuState()); }

    // The user interface is up: keeps its window actions and, the first time, routes the launch (the
    // in-use alert, the storage settings after a relaunch, or the overview after a manual launch).
    void registerWindowActions(Shell& shell);
    // The overview (the welcome window while setup is pending), brought to the front.
    void openOverview(bool today);
    void openSettings(std::string_view pane);
    // Closes the overview, settings and welcome windows and every note and meeting-notes window (keeping
    // what the store refused), and stops both dictations without their text.
    void closeAllWindows();
    // A main window came on screen, or left it. The first one brings the application forward; the
    // set of open ones is kept (Linux has no dock icon to switch).
    void mainWindowOpened(MainWindow window);
    void mainWindowClosed(MainWindow window);
    const std::set<MainWindow>& openMainWindows() const { return m_openMainWindows; }
    void perform(MenuContent::Action action);
    // Records the first-run setup as complete and starts the services (the welcome window's completion).
    void completeSetup();

    void pause(Instant until);
    void resume();
    void refreshCounts();
    // One retention pass in the background for the category, or for all; the counters move after it.
    void runRetention(std::optional<RetentionCategory> category = std::nullopt);

    // The application's own Quit, or a quit request from outside: sets isQuitting, stops capturing and
    // the model's calls (one in progress is cancelled), stops the database's writes from waiting past
    // their timeout and asks the application to end (terminateRequested).
    void requestQuit();
    // The way out: stops capturing, the model's calls, the database's waits and the person's writes as
    // requestQuit does, stops a note dictation, closes every note and meeting-notes window (which saves
    // it), ends a running meeting, keeps what has not landed (window texts the store refused, writes
    // still on their way) for the next start, and waits at most 2 s for the span tracker to close the
    // open span with "quit". False when that wait ran out.
    bool shutDown();
    // The display has gone away: keeps what shutDown keeps without touching the display or waiting for
    // the database (what the windows hold is read, not saved), switches the session's accessibility
    // back and removes the data folder's socket. The process ends right after.
    void keepForLostDisplay();
    // Starts the relaunch script and quits; a failure is kept in restartError().
    void relaunch();
    // The texts of what a relaunch would lose now.
    std::vector<std::string> workLostByRestart() const;

    // The note and search-field dictations; the note windows and the overview connect to it.
    DictationController& dictations() { return *m_dictations; }
    bool isDictating() const { return m_dictations->isDictating(); }
    void speakNote() { m_dictations->speakNote(); }
    void stopDictation(bool keepText, bool followReturn) { m_dictations->stopDictation(keepText, followReturn); }
    void toggleSearchDictation() { m_dictations->toggleSearchDictation(); }
    void startSearchDictation() { m_dictations->startSearchDictation(); }
    void stopSearchDictation(bool keepText, bool submit) { m_dictations->stopSearchDictation(keepText, submit); }
    // The meeting a note written now belongs to: the running one, else the one whose time it falls into.
    std::optional<std::int64_t> meetingForNewNote() const;

    // One message of the data folder's socket.
    void handleMessage(std::string_view message);
    // What the foreground probe saw, on any thread; reaches the span tracker in the order of the calls.
    void deliverForeground(const ForegroundState& state, Instant at);
    // Presence changes, on the main thread; they reach the span tracker in the order of the calls, behind
    // the foreground states delivered before them, and the capture scheduler and the captures at once.
    void deliverActive(Instant at);
    void deliverInactive(Instant at, InactiveReason reason);

    // --- The tray icon's flash and marked moments ---
    using IconFlash = MenuContent::IconFlash;
    static constexpr Seconds periodicFlash{1.0};
    static constexpr Seconds markedFlash{1.0};
    static constexpr Seconds warningFlash{2.0};
    // The flash the tray icon shows now, if any.
    std::optional<IconFlash> iconFlash() const { return m_iconFlash; }
    // Shows the flash for a while; a newer flash replaces it at once and is never cleared by its timer.
    void flash(IconFlash kind, Seconds seconds);
    // The mark-a-moment shortcut: finishes an open note panel with its text, then takes a screenshot of
    // the front window that waits for its note, and asks for the note on the monitor it shows.
    void markMoment();
    // A later edit of the note of the marked moment the view shows, trimmed (cleared when nothing is
    // left), which analyses the moment again; the views reload once it landed and after each failed
    // try, which is logged.
    void updateScreenshotNote(const DayScreenshot& shot, const std::optional<std::string>& note);
    // Why the latest periodic capture could not store its picture, naming the file or folder; none
    // since a capture stored one (or before any failed so).
    const std::optional<std::string>& screenshotStorageFailure() const { return m_screenshotStorageFailure; }
    // What keeps the first of the person's writes on its road from landing (its last try's error; for a
    // store that cannot be written at all, a plain sentence: "the diary cannot be written: its file is
    // read-only"), else what the latest write given up this run says (what it was, where it was set aside
    // and why); none when neither. The tray's status line says it.
    const std::optional<std::string>& unsavedWrite() const { return m_unsavedWrite; }

    // --- Global shortcuts ---
    static constexpr std::string_view markMomentShortcut = "markMoment";
    static constexpr std::string_view voiceNoteShortcut = "recordVoiceNote";
    static constexpr std::string_view newNoteShortcut = "newNote";
    static constexpr std::string_view searchShortcut = "search";
    // What became of each name's last registration ("markMoment" …); a name that was never set is absent.
    const std::map<std::string, GlobalShortcuts::Registration, std::less<>>& shortcutRegistrations() const
    {
        return m_shortcutRegistrations;
    }
    // The actions of the other three shortcuts.
    void voiceNoteHotkey();
    // In a note or meeting window: saves, closes or leaves it and goes back. Elsewhere: a new note window,
    // or the notes of the meeting a note written now belongs to, in front with the caret at their end.
    void newNoteHotkey();
    // Opens the overview and raises its search field's focus token.
    void searchHotkey();

    // --- Todos and notes ---
    // Flips the todo's box where it still stands with its text and state: in the window that shows
    // its note or meeting, else in the stored text through the writes' road, the todo list showing it
    // ticked meanwhile. `sourceTime` is the note's creation or the meeting's start, as the list read it:
    // it tells the row from a later one that takes its id; `sourceTitle`, the title it showed, names
    // the tick to the person should it not be saved. Views reload either way.
    void toggleTodo(const Todo& todo, const TodoSource& source, Instant sourceTime,
                    std::optional<std::u16string> sourceTitle = std::nullopt);
    // The ticks, new todos, deletions and found meeting titles on their way to the store, in the order
    // made, after what the start's restore stores: the views show them applied until they landed
    // (unsavedWrite() says what keeps them).
    const PendingWrites& pendingWrites() const { return m_pendingWrites; }
    // Adds a todo to today's "Todos" note, creating it: in its open window, else through the writes'
    // road, the views showing it meanwhile. False when the text is blank, the note is being dictated
    // into, or the Todos note cannot be looked up.
    bool addTodo(const std::u16string& text);
    // Deletes the note through the writes' road, closing its window without saving; false when the note
    // is not found or its deletion is on its way already. The views leave it out at once.
    bool deleteNote(std::int64_t id);
    // A notes window of the meeting closed: its digest is queued once no notes of it are open and its
    // grace period is over.
    void digestAfterNotesClosed(std::int64_t meetingId);
    // The meeting, its digest state and latest digest, for its notes window; none when it cannot be
    // inspected.
    std::optional<NoteWindowing::DigestInfo> meetingDigestInfo(std::int64_t meetingId) const;

Q_SIGNALS:
    // Any value the tray menu, the icon or the status shows changed.
    void stateChanged();
    void dataVersionChanged(qint64 version);
    void summaryStateChanged();
    void storageVersionChanged(qint64 version);
    // The quit is asked: a window hands over what is being typed now, before the waits for the keyring
    // and the writes end.
    void quitAsked();
    // The application should end now (the model's shutDown follows from the application's exit).
    void terminateRequested();
    // A shortcut's registration changed (shortcutRegistrations()).
    void shortcutsChanged();

private:
    class LatestForeground;

    void openStorage();
    void startServices();
    void handleStartupFailure(const std::exception& error);
    void listenForRequests();
    void readRequests();
    void pollPermissions();
    void settingsChanged(const Settings& settings);
    void createDigestServices();
    void setUpWebClips();
    void syncBrowserExtension();
    void meetingDigestStateChanged(std::int64_t meetingId, const std::optional<DigestActivity>& activity);
    void pageDigestStateChanged(std::int64_t clipId, const std::optional<DigestActivity>& activity);
    void summaryStateReported(const SummaryService::State& state);
    void bumpDataVersion();
    void showDataFolderInUseAlert();
    void takeOverLock(DataDirectoryLock lock);
    void micSampled(bool micOn);
    void meetingStarted(std::int64_t id, Instant at);
    void meetingEnded(std::int64_t id, Instant at);
    // Grace jobs for today's meetings that ended less than the grace period ago; the digest of every
    // other ended meeting of today that has none.
    void resumeMeetingFollowUps();
    void startGracePeriod(std::int64_t meetingId, Instant until);
    void gracePeriodEnded(std::int64_t meetingId);
    // Queues the digest of an ended meeting whose digest is missing or stale.
    void queueMeetingDigestIfStale(std::int64_t meetingId);
    void queueMeetingDigest(std::int64_t meetingId);
    std::optional<Instant> pausedUntilSetting() const;
    PrivateRules privateRules() const;
    // Follows the store's view of the file: logs and shows a change, watches an unreadable file for
    // the user's repair, and resumes once it is readable.
    void updateSettingsReadability();
    // The watched file changed: read it again and follow what the store then says.
    void settingsFileChanged();
    DictationController::Host dictationHost();
    // The active window when another application's; none before the services start.
    std::optional<WindowSystem::WindowId> frontmostApp() const;
    // Activates the window, or with none the front window of another process.
    void returnTo(std::optional<WindowSystem::WindowId> window);
    void convertVoiceNotes();
    // Closes the note windows; what they could not store goes to a file the next start reads.
    void closeNoteWindows();
    // Stores what an earlier run kept (from the data and the state folder) where it belongs, on the
    // writes' road ahead of this run's writes.
    void restoreUnsavedNotes();
    // No capture, no model call and no long wait for the database from now on.
    void stopForQuit();
    // Puts a write the person made on its road (UserWrites); `then` runs on the main thread once it
    // landed, `failed` after each try that failed (the write stays on the road and is tried again, until
    // it is given up); neither when it is kept at the quit. unsavedWrite() follows either way.
    void writeInBackground(UserWrite write, std::function<void(AppModel&)> then,
                           std::function<void(AppModel&, const std::string& error, bool givenUp)> failed = {});
    void writeFailed(std::uint64_t number, const std::string& error, bool givenUp);
    void writeLanded(std::uint64_t number);
    // unsavedWrite() as the failing writes and the latest one set aside leave it.
    void showUnsavedWrite();
    // A write the views show applied at once (a tick, a new todo, a note's or a clip's deletion, a
    // meeting's found title; no other kind): kept among the pending writes until it landed or was given
    // up; the views reload now and when it landed.
    void writeShown(UserWrite write);
    // The records the start's restore stores (see UnsavedNotes::kept), among the pending writes until it
    // ends: the windows show them applied, and hold their saves meanwhile.
    void showKept(const std::vector<UnsavedNotes::Entry>& entries);
    // The restore ended, its records stored or set aside: they leave the pending writes. (Records it left
    // kept for the next start stay among them: that start stores them over anything saved meanwhile.)
    void keptRestoreEnded();
    // The note as the pending writes leave it, none once they delete it: what a note window opens on.
    std::optional<WrittenNote> withPendingWrites(WrittenNote note) const;
    // Keeps the texts and writes for the next start, in the data folder or else the state folder.
    void keepUnsaved(const std::vector<UnsavedNotes::Note>& notes, const std::vector<UserWrite>& writes);
    // Writes the value and reports a change only when it differs.
    template <typename T>
    void assign(T& field, T value);

    // Marked moments, shortcuts and notes.
    void markedMomentTaken(const std::optional<NewScreenshot>& shot, const std::optional<std::string>& error);
    void showNotePanel(const UserWrite::MarkedMoment& moment);
    // Says in the note panel's place that the moment could not be saved, and why.
    void showMomentNotSaved(const std::string& reason);
    // The monitor that shows most of the window in front, else the primary one.
    std::optional<Rect> monitorInFront() const;
    // Whether the screenshot folder is one a capture can store into, for screenshotStorageFailure().
    void checkScreenshotFolder();
    // From a periodic capture's thread: whether it stored its picture (no failure) or could not store
    // it (a file error), for screenshotStorageFailure(); other failures change nothing.
    static void postCaptureOutcome(const QPointer<AppModel>& self, MainLoop& loop, const std::exception* failure);
    void signalAnalysis();
    // One change of a marked moment's note on the writes' road; the views and the analysis follow.
    void changeScreenshotNote(UserWrite::MomentNote note);
    void registerHotkeys();
    // The shortcut the name holds while it is registered.
    std::optional<Hotkey> registeredShortcut(std::string_view name) const;
    void applyStoredShortcut(const std::optional<Hotkey>& hotkey, std::string_view name);
    void applyStoredShortcuts(const Settings& settings);
    void privateRulesChanged(const std::vector<PrivateRule>& rules);
    // The queue of the model's own database work that may take long; made on first use.
    SerialQueue& background();
    void fillSearchHashes();
    void openNoteWindows();
    void meetingTitled(std::int64_t id, Instant startedAt, const std::string& title);
public:
    // True while the meeting's notes window is open, or a note window whose note belongs to it.
    bool meetingNotesOpen(std::int64_t meetingId) const;

private:
    // The window in front unless it is one of this application's.
    std::optional<WindowSystem::WindowId> frontWindowOfAnotherApplication();

    Platform& m_platform;
    Launch m_launch;
    bool m_handedOver = false;

    std::filesystem::path m_configuredDataDirectory;
    std::filesystem::path m_dataDirectory;
    std::optional<DataDirectoryLock> m_dataDirectoryLock;
    // The session's accessibility, switched on while this copy holds the data folder; switched back before
    // the lock goes, so that a copy that takes the folder over finds it as it left it.
    Subscription m_accessibility;
    std::shared_ptr<AppDatabase> m_database;
    std::unique_ptr<SettingsStore> m_settingsStore;
    // Shared with the jobs of other threads, which read it before every capture and model call.
    std::shared_ptr<std::atomic<bool>> m_settingsUnreadable = std::make_shared<std::atomic<bool>>(false);
    // While the settings file cannot be read: watches for the user mending it by hand. A child of
    // the model, let go with deleteLater(): it may be the one telling of the repair.
    FileWatch* m_settingsWatch = nullptr;
    std::vector<PrivateRule> m_privateRules;
    // What the views show of the settings besides the records: only a change of it has them read again
    // (a key the credential store gives late, a pause or a prompt does not).
    struct ViewedSettings {
        int dayStart = 0;
        std::int64_t idleThresholdSeconds = 0;
        std::vector<PrivateRule> privateRules;
        friend bool operator==(const ViewedSettings&, const ViewedSettings&) = default;
    };
    static ViewedSettings viewedSettings(const Settings& settings);
    ViewedSettings m_viewedSettings;

    bool m_accessibilityGranted = false;
    bool m_screenRecordingGranted = false;
    std::optional<std::string> m_startupError;
    bool m_dataDirectoryInUse = false;
    bool m_isSetupPending = false;
    long long m_pendingAnalyses = 0;
    long long m_failedAnalyses = 0;
    std::optional<std::int64_t> m_currentMeetingId;
    std::int64_t m_dataVersion = 0;
    std::int64_t m_storageVersion = 0;
    bool m_isQuitting = false;
    // The display went away: nothing is drawn again, the process ends once what it holds is kept.
    bool m_displayGone = false;
    std::optional<std::string> m_restartError;
    // Off until a sample says otherwise: only a change of the Teams microphone is logged, so a start
    // without a call logs nothing of it.
    bool m_micOn = false;
    std::map<std::int64_t, DigestActivity> m_digestActivities;
    std::map<std::int64_t, DigestActivity> m_pageDigestActivities;
    std::map<std::int64_t, Instant> m_failedClipTimes;
    std::map<std::int64_t, Subscription> m_graceTasks; // by meeting id
    SummaryService::State m_summaryState;

    Shell* m_shell = nullptr;
    std::set<MainWindow> m_openMainWindows;
    // The overview's reads of its day, on a queue of their own: the shared background queue may be busy
    // for seconds (the hash fill, a retention pass) while the user switches days.
    std::unique_ptr<SerialQueue> m_overviewReads;
    // Made with the model; handed its host when the services start.
    std::unique_ptr<OverviewModel> m_overview;
    std::unique_ptr<AppOverviewHost> m_overviewHost;
    // The overview's search field as the dictations see it; outlives them.
    std::unique_ptr<OverviewDictationField> m_overviewDictation;
    std::optional<DataDirectorySocket::Listener> m_listener;
    QPointer<QSocketNotifier> m_listenerNotifier;

    // The services, in the order they are created; they end in the reverse order.
    std::shared_ptr<LatestForeground> m_lastForeground;
    std::unique_ptr<Desktop> m_desktop;
    std::shared_ptr<TrackerActor> m_tracker;
    std::unique_ptr<ScreenshotStore> m_screenshotStore;
    std::unique_ptr<ScreenCapturer> m_capturer;
    std::unique_ptr<AnalysisWorker> m_analysisWorker;
    std::unique_ptr<MeetingDigestService> m_digestService;
    std::unique_ptr<PageDigestService> m_pageDigestService;
    // Its hooks use the worker and both digest services, so it ends before them.
    std::unique_ptr<SummaryService> m_summaryService;
    std::unique_ptr<CaptureScheduler> m_scheduler;
    std::unique_ptr<SerialQueue> m_events; // the tracker's and the scheduler's ordered events
    std::unique_ptr<PresenceMonitor> m_presence;
    std::unique_ptr<MeetingTracker> m_meetingTracker;
    std::unique_ptr<MicUsageMonitor> m_micMonitor;
    std::unique_ptr<ForegroundProbe> m_probe;
    std::unique_ptr<SerialQueue> m_background; // hash fill, meetings at start, re-queueing, retention
    std::unique_ptr<SerialQueue> m_conversion; // the voice notes left from earlier runs
    // The person's writes; made with the database, stopped when the quit is asked for.
    std::unique_ptr<UserWrites> m_userWrites;
    // The writes that have not landed, the start's restore included, shown applied meanwhile.
    PendingWrites m_pendingWrites;
    // The numbers of the pending writes that show what the start's restore stores.
    std::vector<std::uint64_t> m_keptShown;
    // The writes on the road whose last try failed, by the number they were posted under, with its error.
    std::map<std::uint64_t, std::string> m_failingWrites;
    std::uint64_t m_writesPosted = 0;
    std::optional<std::string> m_writeGivenUp; // the latest write given up this run
    std::optional<std::string> m_unsavedWrite;
    std::unique_ptr<DictationController> m_dictations;

    std::optional<IconFlash> m_iconFlash;
    std::optional<std::string> m_screenshotStorageFailure;
    Subscription m_flashTimer;
    std::map<std::string, GlobalShortcuts::Registration, std::less<>> m_shortcutRegistrations;
    std::unique_ptr<SerialQueue> m_markedCaptures;
    std::shared_ptr<StoppableClient> m_modelCalls;
    // Set when the quit is asked for; read by the scheduler's captures on their thread.
    std::shared_ptr<std::atomic<bool>> m_quitAsked = std::make_shared<std::atomic<bool>>(false);
    // The presence monitor's last verdict (a pause counts as away), set on the main thread as it reports;
    // the scheduler's captures read it on their thread before they begin and just before the grab.
    std::shared_ptr<std::atomic<bool>> m_present = std::make_shared<std::atomic<bool>>(false);
    // Made before the meeting tracker; ends before the services it reports about.
    std::unique_ptr<NoteWindowing> m_noteWindows;

    Subscription m_settingsObservation;
    Subscription m_retentionStart;
    Subscription m_retentionTimer;
    Subscription m_permissionTimer;
    std::jthread m_lockWait; // "Quit the Other and Continue"
};

} // namespace quillmere
