#pragma once

#include "app/notes/NoteEditorController.h"
#include "app/notes/NoteRecords.h"
#include "app/notes/SaveFailures.h"
#include "core/base/Time.h"
#include "core/day/DayMeeting.h"
#include "core/notes/UnsavedNotes.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quillmere {

// The saving side of one note window: its editor, its row, and what was last stored. A new note gets
// its row at its first save with content; an emptied stored note loses its row when it closes. A text
// counts as saved only once the store took it: a failed save is tried again after the save delay until
// it lands (the status tells of it once the failures last), and a window whose text could not be
// stored does not close. Main thread only.
class NoteSession final : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<Instant()>;
    // Whether a write made elsewhere and still on its way may change the stored note (by its id,
    // creation and stored title).
    using WritesPending = std::function<bool(std::int64_t noteId, Instant createdAt, const std::u16string& storedTitle)>;
    static constexpr std::chrono::milliseconds saveDelay{1000};

    // `note` absent makes a new note created at `createdAt`. `didSave` follows every save that reached
    // the store, failed or not.
    NoteSession(NoteRecords& records, const std::optional<WrittenNote>& note, Instant createdAt, Clock clock,
                std::function<void()> didSave, QObject* parent = nullptr);

    NoteEditorController& editor() { return m_editor; }
    std::optional<std::int64_t> noteId() const { return m_noteId; }
    Instant createdAt() const { return m_createdAt; }
    // The last successful save (for a stored note, its last save before opening).
    std::optional<Instant> updatedAt() const { return m_updatedAt; }
    const std::optional<DayMeeting>& meeting() const { return m_meeting; }
    void setMeeting(std::optional<DayMeeting> meeting);
    // While it holds for the stored note, a save stores nothing and counts as failed, to be tried again:
    // the window shows the note with those writes applied, and neither may overwrite the other.
    void setWritesPending(WritesPending pending);
    // Why the text on screen is not stored: after a refused close, or once saves have kept failing;
    // empty once a save succeeds.
    QString saveError() const { return m_saveError; }
    // Title and body hold nothing but white space.
    bool isBlank() const;
    bool isSavePending() const { return m_saveTimer.isActive(); }
    // Tests shorten the second after the last edit.
    void setSaveDelay(std::chrono::milliseconds delay);

    // Stores title and body now when they differ from what is stored; false when the store failed, and
    // the save is then tried again after the save delay.
    bool flush(bool closing);
    // The window is closing: saves what is unsaved (unless discarded). False when that failed, and the
    // window must stay open.
    bool prepareClose();
    // The note was deleted elsewhere: nothing of it is saved any more.
    void discard();
    // The text on screen as the unsaved-notes file keeps it (a stored note's with its id), unless it
    // is stored already, blank or discarded.
    std::optional<UnsavedNotes::Note> unsavedText() const;

Q_SIGNALS:
    // createdAt, updatedAt, meeting or the save error changed.
    void statusChanged();

private:
    void scheduleSave();
    bool save(const QString& title, const QString& body, bool closing);
    void setSaveError(const QString& error);

    NoteRecords& m_records;
    NoteEditorController m_editor;
    Clock m_clock;
    std::function<void()> m_didSave;
    WritesPending m_writesPending;
    std::optional<std::int64_t> m_noteId;
    Instant m_createdAt;
    std::optional<Instant> m_updatedAt;
    std::optional<DayMeeting> m_meeting;
    QString m_savedTitle;
    QString m_savedBody;
    QString m_saveError;
    SaveFailures m_failures;
    bool m_discarded = false;
    QTimer m_saveTimer;
};

// True when every character is white space or a line break; an empty text is blank.
bool isBlankText(const QString& text);

} // namespace quillmere
