#include "app/shell/AppModel.h"

#include "app/shell/AppModelInternals.h"
#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/notes/NoteStore.h"
#include "core/notes/TodoAppend.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"

#include <unistd.h>

#include <algorithm>

namespace quillmere {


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
    if (inWindow || !m_userWrites) {
        bumpDataVersion();
        return;
    }
    // Its creation or start tells the note or meeting from a later one that takes its id; unread, the
    // tick goes by the todo on its line.
    std::optional<Instant> sourceTime;
    try {
        if (inNote) {
            if (const auto note = NoteStore(m_database).get(source.id))
                sourceTime = note->createdAt;
        } else if (const auto meeting = MeetingStore(m_database).get(source.id)) {
            sourceTime = meeting->startedAt;
        }
    } catch (const std::exception&) {
    }
    m_pendingTicks.emplace_back(source, todo);
    writeInBackground(UserWrite{UserWrite::TodoTick{source, sourceTime, todo.line, todo.text, todo.done,
                                                    m_platform.clock().now()}},
                      [source, todo](AppModel& app) {
                          auto& ticks = app.m_pendingTicks;
                          const auto landed = std::find(ticks.begin(), ticks.end(), std::pair(source, todo));
                          if (landed != ticks.end())
                              ticks.erase(landed);
                          app.bumpDataVersion();
                      });
    bumpDataVersion();
}

bool AppModel::addTodo(const std::u16string& text)
{
    if (!m_database || !m_userWrites)
        return false;
    const DayRange day = today();
    const InstantRange dayRange{day.start(), day.end()};
    if (m_noteWindows) {
        // An open window of the day's Todos note takes the todo into its editor, as one undoable step.
        std::optional<WrittenNote> todoNote;
        try {
            todoNote = NoteStore(m_database).latest(std::u16string(TodoAppend::noteTitle), dayRange);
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
    if (!TodoAppend::edit(u"", text))
        return false;
    writeInBackground(UserWrite{UserWrite::NewTodo{text, dayRange, m_platform.clock().now()}},
                      [](AppModel& app) { app.bumpDataVersion(); });
    return true;
}

bool AppModel::deleteNote(std::int64_t id)
{
    if (!m_database || !m_userWrites)
        return false;
    std::optional<WrittenNote> note;
    try {
        note = NoteStore(m_database).get(id);
    } catch (const std::exception& error) {
        Log::failure("deleting note", error);
    }
    if (!note)
        return false;
    if (m_noteWindows)
        m_noteWindows->discardNote(id);
    writeInBackground(UserWrite{UserWrite::NoteDeletion{id, note->createdAt}}, [](AppModel& app) { app.bumpDataVersion(); });
    return true;
}

} // namespace quillmere
