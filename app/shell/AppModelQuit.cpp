#include "app/shell/AppModel.h"

#include "app/shell/AppModelInternals.h"
#include "app/shell/SerialQueue.h"
#include "app/shell/UserWrites.h"
#include "core/base/Folders.h"
#include "core/base/Log.h"
#include "core/capture/ScreenCapturer.h"
#include "core/storage/AppDatabase.h"
#include "core/lifecycle/RelaunchCommand.h"
#include "core/llm/StoppableClient.h"
#include "core/notes/UnsavedNotes.h"
#include "core/tracking/MeetingTracker.h"
#include "core/tracking/TrackerActor.h"

#include <unistd.h>

#include <chrono>
#include <future>

namespace quillmere {

void AppModel::closeAllWindows()
{
    if (m_shell) {
        for (const auto window : {MainWindow::overview, MainWindow::settings, MainWindow::intro})
            m_shell->dismissWindow(sceneId(window));
    }
    stopDictation(false, false);
    m_dictations->stopSearchDictation(false, false);
    closeNoteWindows();
}

void AppModel::closeNoteWindows()
{
    if (!m_noteWindows)
        return;
    NoteWindowing::Unsaved unsaved = m_noteWindows->closeAll();
    // A meeting's notes go back into their meeting: on the road, which keeps them at the quit.
    for (UserWrite::MeetingNotes& meeting : unsaved.meetings)
        writeInBackground(UserWrite{std::move(meeting)}, [](AppModel& app) { app.bumpDataVersion(); });
    keepUnsaved(unsaved.notes, {});
}

void AppModel::keepUnsaved(const std::vector<UnsavedNotes::Note>& notes, const std::vector<UserWrite>& writes)
{
    if (notes.empty() && writes.empty())
        return;
    std::vector<UnsavedNotes::Write> entries;
    for (const UserWrite& write : writes)
        entries.push_back(write.toJson());
    try {
        UnsavedNotes::keep(m_dataDirectory, notes, entries);
        return;
    } catch (const std::exception& error) {
        Log::failure("keeping unsaved notes", error);
    }
    // The data folder refuses too (full, read-only, gone): the state folder keeps them, and the next
    // start looks there as well.
    try {
        const std::filesystem::path state = m_platform.stateFolder();
        createOwnFolders(state.parent_path(), state, 0700);
        UnsavedNotes::keep(state, notes, entries);
    } catch (const std::exception& error) {
        Log::failure("keeping unsaved notes in the state folder", error);
    }
}

void AppModel::stopForQuit()
{
    Q_EMIT quitAsked();
    m_quitAsked->store(true);
    if (m_modelCalls)
        m_modelCalls->stop();
    // A capture under way ends where it is, leaving no file: the model's end does not wait for its shrink.
    if (m_capturer)
        m_capturer->stop();
    if (m_settingsStore)
        m_settingsStore->stopWaitingForKey();
    // The person's writes stop at once; what has not landed is kept as the quit ends.
    if (m_userWrites)
        m_userWrites->stop();
    // Before the windows close and save their notes: a background write that waits for another
    // program gives up after its timeout instead of holding the writer's turn through the quit.
    if (m_database)
        m_database->stopWaiting();
}

void AppModel::requestQuit()
{
    m_isQuitting = true;
    stopForQuit();
    Q_EMIT terminateRequested();
}

bool AppModel::shutDown()
{
    stopForQuit();
    // Then the notes: nothing after the tracker's wait is sure to run.
    stopDictation(false, false);
    closeNoteWindows();
    if (m_meetingTracker)
        m_meetingTracker->quit();
    if (m_userWrites)
        keepUnsaved({}, m_userWrites->pending());
    if (!m_tracker || !m_events)
        return true;
    // Behind the events already queued, on the queue's thread: the main thread only waits.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::shared_ptr<TrackerActor> tracker = m_tracker;
    m_events->post([tracker, done] {
        tracker->quit();
        done->set_value();
    }, "the span tracker's quit");
    const bool inTime = finished.wait_for(std::chrono::duration<double>(shutDownWait)) == std::future_status::ready;
    if (!inTime)
        Log::line("Quillmere: the span tracker did not close its span in time");
    return inTime;
}

void AppModel::keepForLostDisplay()
{
    Log::line("Quillmere: the display went away; keeping what is not stored yet");
    m_displayGone = true;
    stopForQuit();
    std::vector<UnsavedNotes::Note> notes;
    if (m_noteWindows) {
        // The panel's note reaches the road through its callback.
        NoteWindowing::Unsaved unsaved = m_noteWindows->unsavedWithoutDisplay();
        for (UserWrite::MeetingNotes& meeting : unsaved.meetings)
            writeInBackground(UserWrite{std::move(meeting)}, [](AppModel&) {});
        notes = std::move(unsaved.notes);
    }
    // A call under way ends now, as at a quit: its end joins the records kept.
    if (m_meetingTracker)
        m_meetingTracker->quit();
    keepUnsaved(notes, m_userWrites ? m_userWrites->pending() : std::vector<UserWrite>());
    m_listener.reset();
    m_accessibility.cancel();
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

} // namespace quillmere
