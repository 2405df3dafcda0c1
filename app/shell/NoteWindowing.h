#pragma once

#include "app/shell/UserWrite.h"
#include "core/day/DayMeeting.h"
#include "core/digests/MeetingDigest.h"
#include "core/digests/MeetingDigestState.h"
#include "core/notes/TextEdit.h"
#include "core/notes/UnsavedNotes.h"
#include "core/notes/WrittenNote.h"
#include "core/platform/Rect.h"
#include "core/platform/WindowSystem.h"
#include "core/tracking/Meeting.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

class DictationController;

// What the app model asks of the windows in which the user writes: note windows (free notes, which
// may belong to a meeting), meeting-notes windows (one per meeting) and the small panel that asks for
// a marked moment's note. Notes are named by their stored id, meetings by theirs. Main thread only.
class NoteWindowing {
public:
    // What a meeting-notes window shows of its meeting's digest.
    struct DigestInfo {
        DayMeeting meeting;
        MeetingDigestState state;
        std::optional<MeetingDigest> latest;
    };

    // What the windows report to the model, and what they ask of it.
    struct Events {
        std::function<void()> saved;                                  // a note or a meeting's notes were saved
        std::function<void(std::int64_t meetingId)> meetingNotesClosed;
        // A note window closed; with the meeting its note belongs to.
        std::function<void(std::optional<std::int64_t> meetingId)> noteWindowClosed;
        // None when the meeting cannot be inspected.
        std::function<std::optional<DigestInfo>(std::int64_t meetingId)> digestInfo;
        // The active window when it belongs to another application: where a new note came from.
        std::function<std::optional<WindowSystem::WindowId>()> frontmostApp;
        // The stored note as the person's writes on their way leave it (a tick, a new todo, a text kept
        // at the last quit that the start stores), none once they delete it: a window opens on that.
        std::function<std::optional<WrittenNote>(WrittenNote note)> withPendingWrites;
        // True while one of those writes may still change the stored note: a window's save waits until
        // it landed, so that neither overwrites the other.
        std::function<bool(std::int64_t noteId, Instant createdAt, const std::u16string& storedTitle)> writesPending;
        // The same for a meeting: its title and notes as those writes leave them (a tick, a found title,
        // its notes kept at the last quit), and whether one may still change them.
        std::function<Meeting(Meeting meeting)> meetingWithPendingWrites;
        std::function<bool(std::int64_t meetingId)> meetingWritesPending;
    };

    // What the windows hold that the store has not taken: note texts (a stored note's with its id) and
    // meetings' notes with their meeting.
    struct Unsaved {
        std::vector<UnsavedNotes::Note> notes;
        std::vector<UserWrite::MeetingNotes> meetings;
    };

    // The kind of window that has the keyboard focus while this application is active.
    enum class KeyWindow { none, note, meetingNotes };

    // Called once with the note panel's text (possibly empty) on Enter, or with none on Escape.
    using NoteFinished = std::function<void(std::optional<std::string> note)>;

    virtual ~NoteWindowing() = default;

    // Every editor's dictation controls (Ctrl+D, the Speak buttons, the capsule) reach `dictations`, which
    // opens its windows for a spoken note here; a window that closes cancels a dictation into it.
    virtual void connectDictation(DictationController& dictations) = 0;
    // Starts a dictation at the caret of the key note or meeting-notes window; false when neither kind
    // has the keyboard focus.
    virtual bool dictateInKeyWindow() = 0;

    // Opens the note panel on the monitor with this frame (on the primary one without), in front and
    // with its field focused; an earlier panel is finished first.
    virtual void openNotePanel(std::optional<Rect> monitor, NoteFinished finished) = 0;
    // Finishes the open panel as Enter does; false when no panel is open.
    virtual bool finishNotePanel() = 0;
    // In the note panel's place when the moment could not be saved: says so and why, on the monitor
    // with this frame (the primary one without), and holds the keyboard as the panel does, so that the
    // note typed for the moment reaches no other window.
    virtual void showMomentNotSaved(std::optional<Rect> monitor, const std::string& reason) = 0;

    virtual KeyWindow keyWindow() const = 0;
    // Closes the key note window, which saves it, and returns the window that was in front when it
    // opened (none when it was this application's).
    virtual std::optional<WindowSystem::WindowId> closeKeyNoteWindow() = 0;
    // Saves the key meeting-notes window, which stays open, and returns and forgets the window it
    // remembers to return to.
    virtual std::optional<WindowSystem::WindowId> saveKeyMeetingNotes() = 0;
    // Brings the note's window to the front, or opens one on the stored note as the writes on their way
    // leave it (nothing when they delete it).
    virtual void openNote(std::int64_t noteId) = 0;
    // Opens a new, empty note window (remembering the window in front), focusing its body when asked.
    virtual void openNewNote(bool focusBody) = 0;

    // Brings the meeting's notes window to the front, creating it from the stored meeting; with
    // `activate` this application becomes active and the window takes the keyboard focus. False when
    // the meeting cannot be loaded.
    virtual bool openMeetingNotes(std::int64_t meetingId, bool activate) = 0;
    // The open notes window of the meeting: the window to return to when it is done, and the caret
    // put at the end of its text.
    virtual void setMeetingNotesReturnWindow(std::int64_t meetingId, std::optional<WindowSystem::WindowId> window) = 0;
    virtual void moveMeetingNotesCursorToEnd(std::int64_t meetingId) = 0;
    // Shows the end of the meeting and its digest state anew in its open notes window, if any.
    virtual void refreshMeetingNotes(std::int64_t meetingId) = 0;
    // Gives the meeting the new title in its open notes window where that still shows `ifCurrent`;
    // false when no notes window of the meeting is open, and the caller stores the title.
    virtual bool updateMeetingTitle(std::int64_t meetingId, const std::string& to, const std::string& ifCurrent) = 0;
    // True while the meeting's notes window is open, or a note window whose note belongs to the meeting.
    virtual bool meetingNotesOpen(std::int64_t meetingId) const = 0;

    // Flips a todo's box in the open editor of the note or of the meeting's notes, as one undoable
    // change, and saves the window at once. Nothing when no window shows it; false when the editor
    // refused (it is dictating, or no todo of that text and state is found).
    virtual std::optional<bool> toggleNoteTodo(std::int64_t noteId, std::int32_t line, const std::u16string& text,
                                               bool done) = 0;
    virtual std::optional<bool> toggleMeetingTodo(std::int64_t meetingId, std::int32_t line,
                                                  const std::u16string& text, bool done) = 0;

    // The body text of the first open window that shows the note, unless none does.
    virtual std::optional<std::u16string> noteText(std::int64_t noteId) const = 0;
    virtual bool isDictatingInNote(std::int64_t noteId) const = 0;
    // Applies the edit to the body of the window that shows the note as one undoable change under
    // `actionName`, keeping the user's selection, scrolls the edit's cursor into view and saves at once.
    virtual void applyToNote(std::int64_t noteId, const TextEdit& edit, const std::string& actionName) = 0;
    // Closes the first window that shows the note without saving it again (the note is being deleted).
    virtual void discardNote(std::int64_t noteId) = 0;
    // Finishes an open marked-moment panel with what was typed, then closes every meeting-notes and note
    // window, each saving as it closes (an emptied stored note loses its row). Returns the texts the
    // store refused; their windows close too, saving nothing more.
    virtual Unsaved closeAll() = 0;
    // The texts the open windows hold and the store has not taken, and the note typed so far into an
    // open marked-moment panel (given to the panel's callback as Enter would): read without saving,
    // closing or drawing anything, for when the display has gone away.
    virtual Unsaved unsavedWithoutDisplay() = 0;
};

} // namespace quillmere
