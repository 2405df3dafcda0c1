#include "app/notes/MeetingNotesSession.h"

#include "core/base/TimeZone.h"
#include "core/tracking/MeetingTracker.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace quillmere {

MeetingNotesSession::MeetingNotesSession(MeetingRecords& records, const Meeting& meeting,
                                         std::function<void()> didSave, QObject* parent)
    : QObject(parent)
    , m_records(records)
    , m_meetingId(meeting.id)
    , m_editor(QString::fromStdString(meeting.title), QString::fromStdString(meeting.notes))
    , m_didSave(std::move(didSave))
    , m_start(meeting.startedAt)
    , m_end(meeting.endedAt)
    , m_savedTitle(m_editor.title())
    , m_savedNotes(m_editor.committedBody())
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { flush(); });
    connect(&m_editor, &NoteEditorController::titleEdited, this, &MeetingNotesSession::scheduleSave);
    connect(&m_editor, &NoteEditorController::bodyChanged, this, &MeetingNotesSession::scheduleSave);
}

void MeetingNotesSession::setStatus(Instant start, std::optional<Instant> end, MeetingDigestState state,
                                    std::optional<MeetingDigest> digest)
{
    if (start == m_start && end == m_end && state == m_state && digest == m_digest)
        return;
    m_start = start;
    m_end = end;
    m_state = std::move(state);
    m_digest = std::move(digest);
    Q_EMIT statusChanged();
}

void MeetingNotesSession::setWritesPending(WritesPending pending)
{
    m_writesPending = std::move(pending);
}

void MeetingNotesSession::setSaveDelay(std::chrono::milliseconds delay)
{
    m_saveTimer.setInterval(delay);
}

bool MeetingNotesSession::flush()
{
    m_saveTimer.stop();
    if (m_discarded)
        return true;
    const QString title = m_editor.title();
    const QString notes = m_editor.committedBody();
    if (title == m_savedTitle && notes == m_savedNotes)
        return true;
    bool stored = true;
    try {
        if (m_writesPending && m_writesPending(m_meetingId))
            throw std::runtime_error("earlier changes to these notes are still being stored");
        m_records.update(m_meetingId, storedTitle(title), notes.toStdString());
        m_savedTitle = title;
        m_savedNotes = notes;
        m_failures.clear();
        if (!m_saveError.isEmpty())
            setSaveError({});
    } catch (const std::exception& error) {
        if (m_failures.add("saving meeting notes", error))
            setSaveError(QStringLiteral("Not saved: ") + m_failures.error());
        // Tried again after the save delay, with no further edit, until it lands.
        m_saveTimer.start();
        stored = false;
    }
    if (m_didSave)
        m_didSave();
    return stored;
}

bool MeetingNotesSession::prepareClose()
{
    if (flush())
        return true;
    setSaveError(QStringLiteral("Could not save these notes, so their window stays open: ") + m_failures.error());
    return false;
}

void MeetingNotesSession::discard()
{
    m_discarded = true;
    m_saveTimer.stop();
}

std::optional<UserWrite::MeetingNotes> MeetingNotesSession::unsavedText() const
{
    const QString title = m_editor.title();
    const QString notes = m_editor.committedBody();
    if (m_discarded || (title == m_savedTitle && notes == m_savedNotes))
        return std::nullopt;
    return UserWrite::MeetingNotes{m_meetingId, m_start, storedTitle(title), notes.toStdString()};
}

std::string MeetingNotesSession::storedTitle(const QString& title) const
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? MeetingTracker::defaultTitle(m_start, TimeZone::current()) : trimmed.toStdString();
}

bool MeetingNotesSession::replaceTitle(const QString& title, const QString& ifCurrent)
{
    if (m_editor.title() != ifCurrent)
        return false;
    m_editor.setTitle(title);
    flush();
    return true;
}

void MeetingNotesSession::scheduleSave()
{
    if (!m_discarded)
        m_saveTimer.start();
}

void MeetingNotesSession::setSaveError(const QString& error)
{
    m_saveError = error;
    Q_EMIT statusChanged();
}

} // namespace quillmere
