#pragma once

#include "app/notes/MeetingRecords.h"
#include "app/notes/NoteEditorController.h"
#include "app/notes/SaveFailures.h"
#include "app/shell/UserWrite.h"
#include "core/base/Time.h"
#include "core/digests/MeetingDigest.h"
#include "core/digests/MeetingDigestState.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace quillmere {

// The saving side of one meeting's notes window and the facts its status line shows. The row always
// exists; a blank title is stored as the meeting's default title while the field keeps what the user
// typed. As with notes, a text counts as saved only once the store took it, and a failed save is tried
// again after the save delay until it lands. Main thread only.
class MeetingNotesSession final : public QObject {
    Q_OBJECT

public:
    // Whether a write made elsewhere and still on its way may change the meeting's stored title or notes.
    using WritesPending = std::function<bool(std::int64_t meetingId)>;
    static constexpr std::chrono::milliseconds saveDelay{1000};

    // `didSave` follows every save that reached the store, failed or not.
    MeetingNotesSession(MeetingRecords& records, const Meeting& meeting, std::function<void()> didSave,
                        QObject* parent = nullptr);

    std::int64_t meetingId() const { return m_meetingId; }
    NoteEditorController& editor() { return m_editor; }

    Instant start() const { return m_start; }
    // Absent while the call runs.
    std::optional<Instant> end() const { return m_end; }
    const MeetingDigestState& state() const { return m_state; }
    const std::optional<MeetingDigest>& digest() const { return m_digest; }
    void setStatus(Instant start, std::optional<Instant> end, MeetingDigestState state,
                   std::optional<MeetingDigest> digest);
    // While it holds for the meeting, a save stores nothing and counts as failed, to be tried again: the
    // window shows the meeting with those writes applied, and neither may overwrite the other.
    void setWritesPending(WritesPending pending);
    QString saveError() const { return m_saveError; }
    bool isSavePending() const { return m_saveTimer.isActive(); }
    void setSaveDelay(std::chrono::milliseconds delay);

    // Stores title and notes when they differ from what is stored; false when the store failed, and
    // the save is then tried again after the save delay.
    bool flush();
    // The window is closing: false when the unsaved text could not be stored, and it must stay open.
    bool prepareClose();
    // The unsaved text was kept elsewhere: nothing of it is saved any more.
    void discard();
    // Title and notes as a save would store them, with the meeting they belong to, unless they are
    // stored already or discarded.
    std::optional<UserWrite::MeetingNotes> unsavedText() const;
    // A title found later replaces the title field's text only while that is still `ifCurrent`;
    // the new title is then stored. True when it replaced it.
    bool replaceTitle(const QString& title, const QString& ifCurrent);

Q_SIGNALS:
    void statusChanged();

private:
    void scheduleSave();
    void setSaveError(const QString& error);
    // A blank title is stored as the meeting's default title.
    std::string storedTitle(const QString& title) const;

    MeetingRecords& m_records;
    std::int64_t m_meetingId;
    NoteEditorController m_editor;
    std::function<void()> m_didSave;
    WritesPending m_writesPending;
    Instant m_start;
    std::optional<Instant> m_end;
    MeetingDigestState m_state{MeetingDigestState::Kind::waiting, {}};
    std::optional<MeetingDigest> m_digest;
    QString m_savedTitle;
    QString m_savedNotes;
    QString m_saveError;
    SaveFailures m_failures;
    bool m_discarded = false;
    QTimer m_saveTimer;
};

} // namespace quillmere
