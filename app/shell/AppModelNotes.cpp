#include "app/shell/AppModel.h"

#include "app/shell/AppModelInternals.h"
#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/notes/NoteStore.h"
#include "core/notes/TodoAppend.h"
#include "core/notes/TodoToggle.h"
#include "core/notes/Utf16.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"

#include <unistd.h>

namespace quillmere {

namespace {

// Ticks the todo where it still stands with its text and state; nothing when it does not.
void toggleInStoredNote(const std::shared_ptr<AppDatabase>& database, std::int64_t id, const Todo& todo, Instant now)
{
    NoteStore notes(database);
    const std::optional<WrittenNote> note = notes.get(id);
    if (!note)
        return;
    if (const auto body = TodoToggle::apply(note->body, todo.line, todo.text, todo.done))
        notes.update(note->id, note->title, *body, now);
}

void toggleInStoredMeeting(const std::shared_ptr<AppDatabase>& database, std::int64_t id, const Todo& todo)
{
    MeetingStore meetings(database);
    const std::optional<Meeting> meeting = meetings.get(id);
    if (!meeting)
        return;
    if (const auto notes = TodoToggle::apply(Utf16::fromUtf8(meeting->notes), todo.line, todo.text, todo.done))
        meetings.update(meeting->id, meeting->title, Utf16::toUtf8(*notes));
}

} // namespace

std::optional<WindowSystem::WindowId> AppModel::frontmostApp() const
{
    if (!m_desktop)
        return std::nullopt;
    const auto front = m_desktop->windows().frontWindow();
    if (!front || front->pid == ::getpid() || (front->app && front->app->bundleId == ownBundleId))
        return std::nullopt;
    return front->window;
}

void AppModel::returnTo(std::optional<WindowSystem::WindowId> window)
{
    if (!m_desktop)
        return;
    if (!window) {
        // X11 has no "deactivate": the front window of another process takes the focus instead.
        for (const WindowInfo& each : m_desktop->windows().onScreenWindows()) {
            if (each.layer == 0 && each.pid != ::getpid()) {
                window = each.id;
                break;
            }
        }
    }
    if (window)
        m_desktop->activateWindow(*window);
}

void AppModel::openNote(std::int64_t id)
{
    if (m_noteWindows)
        m_noteWindows->openNote(id);
}

void AppModel::openMeetingNotes(std::int64_t meetingId)
{
    if (m_noteWindows)
        m_noteWindows->openMeetingNotes(meetingId, true);
}

std::optional<WindowSystem::WindowId> AppModel::frontWindowOfAnotherApplication()
{
    if (!m_desktop)
        return std::nullopt;
    const auto front = m_desktop->windows().frontWindow();
    if (!front || (front->app && front->app->bundleId == ownBundleId) || front->pid == ::getpid())
        return std::nullopt;
    return front->window;
}

void AppModel::openNoteWindows()
{
    QPointer<AppModel> self(this);
    NoteWindowing::Events events{
        [self] {
            if (self)
                self->bumpDataVersion();
        },
        [self](std::int64_t meetingId) {
            if (self)
                self->digestAfterNotesClosed(meetingId);
        },
        [self](std::optional<std::int64_t> meetingId) {
            if (self && meetingId)
                self->digestAfterNotesClosed(*meetingId);
        },
        [self](std::int64_t meetingId) {
            return self ? self->meetingDigestInfo(meetingId) : std::nullopt;
        },
        [self] { return self ? self->frontmostApp() : std::nullopt; },
    };
    m_noteWindows = m_platform.openNoteWindows(m_database, std::move(events));
    if (m_noteWindows)
        m_noteWindows->connectDictation(*m_dictations);
}

void AppModel::toggleTodo(const Todo& todo, const TodoSource& source)
{
    const bool inNote = source.kind == TodoSource::Kind::note;
    std::optional<bool> inWindow;
    if (m_noteWindows)
        inWindow = inNote ? m_noteWindows->toggleNoteTodo(source.id, todo.line, todo.text, todo.done)
                          : m_noteWindows->toggleMeetingTodo(source.id, todo.line, todo.text, todo.done);
    if (inWindow || !m_database) {
        bumpDataVersion();
        return;
    }
    // The stored text is read and written where a wait for another program's write holds up no window.
    writeInBackground(
        [database = m_database, todo, inNote, id = source.id, now = m_platform.clock().now()] {
            try {
                if (inNote)
                    toggleInStoredNote(database, id, todo, now);
                else
                    toggleInStoredMeeting(database, id, todo);
            } catch (const std::exception& error) {
                Log::failure("saving todo", error);
            }
        },
        [](AppModel& app) { app.bumpDataVersion(); }, "a todo's tick");
}

bool AppModel::addTodo(const std::u16string& text)
{
    if (!m_database)
        return false;
    const DayRange day = today();
    const InstantRange dayRange{day.start(), day.end()};
    NoteStore notes(m_database);
    if (m_noteWindows) {
        // An open window of the day's Todos note takes the todo into its editor, as one undoable step.
        std::optional<WrittenNote> todoNote;
        try {
            todoNote = notes.latest(std::u16string(TodoAppend::noteTitle), dayRange);
        } catch (const std::exception& error) {
            Log::failure("finding the Todos note", error);
            return false;
        }
        if (todoNote) {
            if (const auto shown = m_noteWindows->noteText(todoNote->id)) {
                if (m_noteWindows->isDictatingInNote(todoNote->id))
                    return false;
                const auto edit = TodoAppend::edit(*shown, text);
                if (!edit)
                    return false;
                // The window's own save tells the views.
                m_noteWindows->applyToNote(todoNote->id, *edit, "Add Todo");
                return true;
            }
        }
    }
    try {
        if (!notes.appendTodo(text, dayRange, m_platform.clock().now(), TimeZone::current()))
            return false;
    } catch (const std::exception& error) {
        Log::failure("adding todo", error);
        return false;
    }
    bumpDataVersion();
    return true;
}

bool AppModel::deleteNote(std::int64_t id)
{
    bool deleted = false;
    if (m_database) {
        try {
            NoteStore(m_database).remove(id);
            deleted = true;
        } catch (const std::exception& error) {
            Log::failure("deleting note", error);
        }
    }
    if (deleted && m_noteWindows)
        m_noteWindows->discardNote(id);
    bumpDataVersion();
    return deleted;
}

} // namespace quillmere
