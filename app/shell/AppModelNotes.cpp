#include "app/shell/AppModel.h"

#include "app/overview/OverviewModel.h"
#include "app/shell/AppModelInternals.h"
#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/notes/NoteStore.h"
#include "core/notes/TodoAppend.h"
#include "core/storage/AppDatabase.h"

#include <unistd.h>

#include <utility>
#include <variant>

namespace quillmere {

namespace {

// PendingWrites::readTodoNotes, none when the read failed (logged).
std::optional<std::vector<WrittenNote>> todoNotesOf(const std::shared_ptr<AppDatabase>& database,
                                                    const std::vector<InstantRange>& days)
{
    try {
        return PendingWrites::readTodoNotes(database, days);
    } catch (const std::exception& error) {
        Log::failure("finding the Todos note", error);
        return std::nullopt;
    }
}

// A tick, a new todo, a deletion or a meeting's found title as the views show it until it lands.
PendingWrites::Write shownForm(const UserWrite& write)
{
    if (const auto* title = std::get_if<UserWrite::MeetingTitle>(&write.what))
        return PendingWrites::MeetingTitle{title->id, title->to, title->ifCurrent};
    if (const auto* tick = std::get_if<UserWrite::TodoTick>(&write.what))
        return PendingWrites::Tick{tick->source, tick->line, tick->text, tick->done};
    if (const auto* todo = std::get_if<UserWrite::NewTodo>(&write.what))
        return PendingWrites::NewTodo{todo->text, todo->day, todo->at};
    if (const auto* note = std::get_if<UserWrite::NoteDeletion>(&write.what))
        return PendingWrites::NoteDeletion{note->id, note->createdAt};
    const auto& clip = std::get<UserWrite::ClipDeletion>(write.what);
    return PendingWrites::ClipDeletion{clip.id, clip.firstClippedAt};
}

// A record the start's restore stores, as the views show it until the restore ends; none for what they
// do not show (a new note's text, a marked moment, its note, a meeting's end) and for what the restore
// cannot read.
std::optional<PendingWrites::Write> keptForm(const UnsavedNotes::Entry& entry)
{
    if (const auto* note = std::get_if<UnsavedNotes::Note>(&entry)) {
        if (!note->id)
            return std::nullopt;
        return PendingWrites::NoteText{*note->id, note->createdAt, note->title, note->body};
    }
    const std::optional<UserWrite> write = UserWrite::fromJson(std::get<UnsavedNotes::Write>(entry));
    if (!write)
        return std::nullopt;
    if (const auto* notes = std::get_if<UserWrite::MeetingNotes>(&write->what))
        return PendingWrites::MeetingNotes{notes->id, notes->startedAt, notes->title, notes->notes};
    if (std::holds_alternative<UserWrite::MarkedMoment>(write->what)
        || std::holds_alternative<UserWrite::MomentNote>(write->what)
        || std::holds_alternative<UserWrite::MeetingEnd>(write->what))
        return std::nullopt;
    return shownForm(*write);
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
    if (m_noteWindows && !m_pendingWrites.deletesNote(id))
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
        [self](WrittenNote note) { return self ? self->withPendingWrites(std::move(note)) : std::nullopt; },
        [self](std::int64_t noteId, Instant createdAt, const std::u16string& storedTitle) {
            return self && self->m_pendingWrites.mayChangeNote(noteId, createdAt, storedTitle);
        },
        [self](Meeting meeting) { return self ? self->m_pendingWrites.applied(std::move(meeting)) : meeting; },
        [self](std::int64_t meetingId) { return self && self->m_pendingWrites.mayChangeMeeting(meetingId); },
    };
    m_noteWindows = m_platform.openNoteWindows(m_database, std::move(events));
    if (m_noteWindows)
        m_noteWindows->connectDictation(*m_dictations);
}

void AppModel::writeShown(UserWrite write)
{
    const std::uint64_t number = m_pendingWrites.add(shownForm(write));
    writeInBackground(
        std::move(write),
        [number](AppModel& app) {
            // What the views show stays until the reload brings the stored write: no row goes and comes back.
            app.m_pendingWrites.landed(number);
            app.m_overview->pendingWritesChanged();
            app.bumpDataVersion();
        },
        [number](AppModel& app, const std::string&, bool givenUp) {
            if (!givenUp)
                return;
            // It will not land: the views show the store without it (unsavedWrite() says where it went).
            app.m_pendingWrites.landed(number);
            app.bumpDataVersion();
        });
    bumpDataVersion();
}

void AppModel::showKept(const std::vector<UnsavedNotes::Entry>& entries)
{
    for (const UnsavedNotes::Entry& entry : entries)
        if (auto shown = keptForm(entry))
            m_keptShown.push_back(m_pendingWrites.add(std::move(*shown)));
}

void AppModel::keptRestoreEnded()
{
    if (m_keptShown.empty())
        return;
    for (const std::uint64_t number : m_keptShown)
        m_pendingWrites.landed(number);
    m_keptShown.clear();
    bumpDataVersion();
}

std::optional<WrittenNote> AppModel::withPendingWrites(WrittenNote note) const
{
    if (m_pendingWrites.empty())
        return note;
    const auto todoNotes = todoNotesOf(m_database, m_pendingWrites.newTodoDays());
    if (!todoNotes) {
        // Where the new todos go is unknown: the note opens as stored, its saves waiting for them all the same.
        return m_pendingWrites.deletesNote(note.id) ? std::nullopt : std::optional(std::move(note));
    }
    return m_pendingWrites.applied(std::move(note), *todoNotes);
}

void AppModel::toggleTodo(const Todo& todo, const TodoSource& source, Instant sourceTime,
                          std::optional<std::u16string> sourceTitle)
{
    const bool inNote = source.kind == TodoSource::Kind::note;
    // A todo of a Todos note still on its way has no row to be ticked in yet: the list shows it as it was.
    if (inNote && source.id == 0) {
        bumpDataVersion();
        return;
    }
    std::optional<bool> inWindow;
    if (m_noteWindows)
        inWindow = inNote ? m_noteWindows->toggleNoteTodo(source.id, todo.line, todo.text, todo.done)
                          : m_noteWindows->toggleMeetingTodo(source.id, todo.line, todo.text, todo.done);
    if (inWindow || !m_userWrites) {
        bumpDataVersion();
        return;
    }
    writeShown(UserWrite{UserWrite::TodoTick{source, sourceTime, todo.line, todo.text, todo.done,
                                             m_platform.clock().now(), std::move(sourceTitle)}});
}

bool AppModel::addTodo(const std::u16string& text)
{
    if (!m_database || !m_userWrites)
        return false;
    const DayRange day = today();
    const InstantRange dayRange{day.start(), day.end()};
    if (m_noteWindows) {
        // An open window of the day's Todos note takes the todo into its editor, as one undoable step.
        // The note is the one the store will append to once the deletions on their way are done.
        const auto todoNotes = todoNotesOf(m_database, {dayRange});
        if (!todoNotes)
            return false;
        std::optional<WrittenNote> todoNote;
        for (const WrittenNote& note : *todoNotes)
            if (!m_pendingWrites.deletesNote(note.id)
                && (!todoNote || std::pair(note.createdAt, note.id) > std::pair(todoNote->createdAt, todoNote->id)))
                todoNote = note;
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
    writeShown(UserWrite{UserWrite::NewTodo{text, dayRange, m_platform.clock().now()}});
    return true;
}

bool AppModel::deleteNote(std::int64_t id)
{
    if (!m_database || !m_userWrites || m_pendingWrites.deletesNote(id))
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
    writeShown(UserWrite{UserWrite::NoteDeletion{id, note->createdAt, note->title}});
    return true;
}

} // namespace quillmere
