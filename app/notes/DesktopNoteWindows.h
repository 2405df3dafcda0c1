#pragma once

#include "app/notes/MeetingRecords.h"
#include "app/notes/NoteRecords.h"
#include "app/shell/NoteWindowing.h"
#include "app/voice/DictationController.h"
#include "app/voice/DictationWindow.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace quillmere {

class AppDatabase;
class MeetingNotesWindow;
class MeetingNotesWindows;
class MomentNotSavedPanel;
class NoteDictationWindow;
class NotePanel;
class NoteWindow;
class NoteWindows;

// The application's note windows, meeting-notes windows and marked-moment panel, as the app model asks
// for them, over one note-window registry and one meeting-notes registry; also the windows a spoken
// note opens, each with its editor wired to the app model's note dictation. Main thread only.
class DesktopNoteWindows final : public QObject, public NoteWindowing, public DictationWindows {
    Q_OBJECT

public:
    using MeetingOfNote = std::function<std::optional<DayMeeting>(Instant createdAt)>;

    // Over the data folder's notes and meetings, a new note belonging to the meeting of its time.
    static std::unique_ptr<DesktopNoteWindows> open(std::shared_ptr<AppDatabase> database, Events events);

    DesktopNoteWindows(std::unique_ptr<NoteRecords> notes, std::unique_ptr<MeetingRecords> meetings,
                       MeetingOfNote meetingOfNote, Events events);
    // Saves what the open windows hold; the windows then go without asking.
    ~DesktopNoteWindows() override;

    NoteWindows& noteWindows() { return *m_notes; }
    MeetingNotesWindows& meetingNotesWindows() { return *m_meetings; }
    // The open panel, null when none is open or it has finished.
    NotePanel* notePanel() const;
    // The panel that says a moment could not be saved, null when none is shown.
    MomentNotSavedPanel* momentNotSavedPanel() const;
    // The dictation side of an open window, null for a window of neither registry.
    std::shared_ptr<NoteDictationWindow> dictationWindow(QWidget* window) const;

    void connectDictation(DictationController& dictations) override;
    bool dictateInKeyWindow() override;

    void openNotePanel(std::optional<Rect> monitor, NoteFinished finished) override;
    bool finishNotePanel() override;
    void showMomentNotSaved(std::optional<Rect> monitor, const std::string& reason) override;
    KeyWindow keyWindow() const override;
    std::optional<WindowSystem::WindowId> closeKeyNoteWindow() override;
    std::optional<WindowSystem::WindowId> saveKeyMeetingNotes() override;
    void openNote(std::int64_t noteId) override;
    void openNewNote(bool focusBody) override;
    bool openMeetingNotes(std::int64_t meetingId, bool activate) override;
    void setMeetingNotesReturnWindow(std::int64_t meetingId, std::optional<WindowSystem::WindowId> window) override;
    void moveMeetingNotesCursorToEnd(std::int64_t meetingId) override;
    void refreshMeetingNotes(std::int64_t meetingId) override;
    bool updateMeetingTitle(std::int64_t meetingId, const std::string& to, const std::string& ifCurrent) override;
    bool meetingNotesOpen(std::int64_t meetingId) const override;
    std::optional<bool> toggleNoteTodo(std::int64_t noteId, std::int32_t line, const std::u16string& text,
                                       bool done) override;
    std::optional<bool> toggleMeetingTodo(std::int64_t meetingId, std::int32_t line, const std::u16string& text,
                                          bool done) override;
    std::optional<std::u16string> noteText(std::int64_t noteId) const override;
    bool isDictatingInNote(std::int64_t noteId) const override;
    void applyToNote(std::int64_t noteId, const TextEdit& edit, const std::string& actionName) override;
    void discardNote(std::int64_t noteId) override;
    Unsaved closeAll() override;
    Unsaved unsavedWithoutDisplay() override;

    // A new note window with its body focused, for a spoken note.
    std::shared_ptr<DictationWindow> openNewNote() override;
    std::shared_ptr<DictationWindow> openMeetingNotes(std::int64_t meetingId) override;

private:
    void wire(NoteWindow& window, std::optional<WindowSystem::WindowId> previousApp);
    void wire(MeetingNotesWindow& window);
    void giveActions(const std::shared_ptr<NoteDictationWindow>& window);
    // What the open windows hold and the store has not taken.
    Unsaved unsavedTexts() const;
    // A window is going: a dictation still running into it is cancelled.
    void release(QWidget* window);
    NoteWindow* activeNoteWindow() const;
    MeetingNotesWindow* activeMeetingNotesWindow() const;

    Events m_events;
    std::unique_ptr<NoteWindows> m_notes;
    std::unique_ptr<MeetingNotesWindows> m_meetings;
    std::map<QWidget*, std::shared_ptr<NoteDictationWindow>> m_dictationWindows;
    QPointer<DictationController> m_dictation;
    std::unique_ptr<NotePanel> m_panel;
    std::unique_ptr<MomentNotSavedPanel> m_notSaved;
};

} // namespace quillmere
