#include "app/notes/NoteSession.h"

#include "app/widgets/QtText.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace quillmere {

bool isBlankText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

NoteSession::NoteSession(NoteRecords& records, const std::optional<WrittenNote>& note, Instant createdAt,
                         Clock clock, std::function<void()> didSave, QObject* parent)
    : QObject(parent)
    , m_records(records)
    , m_editor(note ? fromU16(note->title) : QString(), note ? fromU16(note->body) : QString())
    , m_clock(std::move(clock))
    , m_didSave(std::move(didSave))
    , m_createdAt(note ? note->createdAt : createdAt)
    , m_savedTitle(m_editor.title())
    , m_savedBody(m_editor.committedBody())
{
    if (note) {
        m_noteId = note->id;
        m_updatedAt = note->updatedAt;
    }
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { flush(false); });
    connect(&m_editor, &NoteEditorController::titleEdited, this, &NoteSession::scheduleSave);
    connect(&m_editor, &NoteEditorController::bodyChanged, this, &NoteSession::scheduleSave);
}

void NoteSession::setMeeting(std::optional<DayMeeting> meeting)
{
    if (meeting == m_meeting)
        return;
    m_meeting = std::move(meeting);
    Q_EMIT statusChanged();
}

void NoteSession::setWritesPending(WritesPending pending)
{
    m_writesPending = std::move(pending);
}

bool NoteSession::isBlank() const
{
    return isBlankText(m_editor.title()) && isBlankText(m_editor.committedBody());
}

void NoteSession::setSaveDelay(std::chrono::milliseconds delay)
{
    m_saveTimer.setInterval(delay);
}

void NoteSession::scheduleSave()
{
    if (!m_discarded)
        m_saveTimer.start();
}

bool NoteSession::flush(bool closing)
{
    m_saveTimer.stop();
    if (m_discarded)
        return true;
    const QString title = m_editor.title();
    const QString body = m_editor.committedBody();
    const bool changed = title != m_savedTitle || body != m_savedBody;
    // An emptied stored note must reach the store once more on closing, to lose its row.
    if (!changed && !(closing && isBlank() && m_noteId))
        return true;
    if (!save(title, body, closing)) {
        // Tried again after the save delay, with no further edit, until it lands.
        m_saveTimer.start();
        return false;
    }
    m_savedTitle = title;
    m_savedBody = body;
    return true;
}

bool NoteSession::prepareClose()
{
    m_saveTimer.stop();
    if (m_discarded)
        return true;
    if (flush(true))
        return true;
    setSaveError(QStringLiteral("Could not save this note, so its window stays open: ") + m_failures.error());
    return false;
}

void NoteSession::discard()
{
    m_discarded = true;
    m_noteId.reset();
    m_saveTimer.stop();
}

std::optional<UnsavedNotes::Note> NoteSession::unsavedText() const
{
    if (m_discarded || isBlank())
        return std::nullopt;
    const QString title = m_editor.title();
    const QString body = m_editor.committedBody();
    if (m_noteId && title == m_savedTitle && body == m_savedBody)
        return std::nullopt;
    return UnsavedNotes::Note{m_createdAt, toU16(title), toU16(body), m_noteId};
}

bool NoteSession::save(const QString& title, const QString& body, bool closing)
{
    const bool blank = isBlankText(title) && isBlankText(body);
    if (!m_noteId && blank)
        return true; // an empty new note is never stored
    const Instant now = m_clock();
    try {
        if (m_noteId && m_writesPending && m_writesPending(*m_noteId, m_createdAt, toU16(m_savedTitle)))
            throw std::runtime_error("earlier changes to this note are still being stored");
        if (!m_noteId) {
            m_noteId = m_records.insert(m_createdAt, toU16(title), toU16(body), now);
            m_updatedAt = now;
        } else if (blank && closing) {
            m_records.remove(*m_noteId);
            m_noteId.reset();
        } else {
            m_records.update(*m_noteId, toU16(title), toU16(body), now);
            m_updatedAt = now;
        }
    } catch (const std::exception& error) {
        if (m_failures.add("saving note", error))
            setSaveError(QStringLiteral("Not saved: ") + m_failures.error());
        if (m_didSave)
            m_didSave();
        return false;
    }
    m_failures.clear();
    m_saveError.clear();
    Q_EMIT statusChanged();
    if (m_didSave)
        m_didSave();
    return true;
}

void NoteSession::setSaveError(const QString& error)
{
    m_saveError = error;
    Q_EMIT statusChanged();
}

} // namespace quillmere
