#include "app/overview/PendingWrites.h"

#include "core/notes/NoteStore.h"
#include "core/notes/TodoAppend.h"
#include "core/notes/TodoParser.h"
#include "core/notes/TodoToggle.h"
#include "core/notes/Utf16.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>

namespace quillmere {

namespace {

// Stored instants keep milliseconds: a record names its row as the store holds it.
bool sameInstant(Instant a, Instant b)
{
    return epochMillis(a) == epochMillis(b);
}

template <typename Kind>
std::vector<Kind> writesOf(const std::vector<PendingWrites::Entry>& entries)
{
    std::vector<Kind> found;
    for (const auto& entry : entries)
        if (const auto* write = std::get_if<Kind>(&entry.write))
            found.push_back(*write);
    return found;
}

} // namespace

struct PendingWrites::Outcome {
    // The notes played over, as the writes leave them (a Todos note still to be made has id 0); with
    // whether the writes changed each.
    std::vector<std::pair<WrittenNote, bool>> notes;
    std::vector<NoteDeletion> deletedNotes;
    std::vector<ClipDeletion> deletedClips;
    // The ticks of texts not among the notes played over, in order, after the last text of their note.
    std::vector<Tick> otherTicks;
    // The texts of notes not among the notes played over, in order.
    std::vector<NoteText> otherTexts;

    bool deletes(std::int64_t id, Instant createdAt) const
    {
        return std::any_of(deletedNotes.begin(), deletedNotes.end(), [&](const NoteDeletion& deletion) {
            return deletion.id == id && sameInstant(deletion.createdAt, createdAt);
        });
    }
};

std::uint64_t PendingWrites::add(Write write)
{
    const std::uint64_t number = m_next++;
    m_entries.push_back(Entry{number, std::move(write)});
    return number;
}

void PendingWrites::landed(std::uint64_t number)
{
    std::erase_if(m_entries, [number](const Entry& entry) { return entry.number == number; });
}

bool PendingWrites::deletesNote(std::int64_t id) const
{
    const auto deletions = writesOf<NoteDeletion>(m_entries);
    return std::any_of(deletions.begin(), deletions.end(), [id](const auto& deletion) { return deletion.id == id; });
}

bool PendingWrites::deletesClip(std::int64_t id) const
{
    const auto deletions = writesOf<ClipDeletion>(m_entries);
    return std::any_of(deletions.begin(), deletions.end(), [id](const auto& deletion) { return deletion.id == id; });
}

bool PendingWrites::mayChangeNote(std::int64_t id, Instant createdAt, const std::u16string& storedTitle) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return std::visit(
            [&](const auto& write) {
                using Kind = std::decay_t<decltype(write)>;
                if constexpr (std::is_same_v<Kind, Tick>)
                    return write.source == TodoSource::note(id);
                else if constexpr (std::is_same_v<Kind, NoteDeletion>)
                    return write.id == id;
                else if constexpr (std::is_same_v<Kind, NoteText>)
                    return write.id == id && sameInstant(write.createdAt, createdAt);
                else if constexpr (std::is_same_v<Kind, NewTodo>)
                    return storedTitle == TodoAppend::noteTitle && write.day.contains(createdAt);
                else
                    return false;
            },
            entry.write);
    });
}

bool PendingWrites::mayChangeMeeting(std::int64_t id) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry& entry) {
        if (const auto* tick = std::get_if<Tick>(&entry.write))
            return tick->source == TodoSource::meeting(id);
        if (const auto* title = std::get_if<MeetingTitle>(&entry.write))
            return title->id == id;
        if (const auto* notes = std::get_if<MeetingNotes>(&entry.write))
            return notes->id == id;
        return false;
    });
}

std::vector<InstantRange> PendingWrites::newTodoDays() const
{
    std::vector<InstantRange> days;
    for (const auto& todo : writesOf<NewTodo>(m_entries))
        if (std::find(days.begin(), days.end(), todo.day) == days.end())
            days.push_back(todo.day);
    return days;
}

std::vector<WrittenNote> PendingWrites::readTodoNotes(const std::shared_ptr<AppDatabase>& database,
                                                     const std::vector<InstantRange>& days)
{
    std::vector<WrittenNote> found;
    for (const InstantRange& day : days)
        for (WrittenNote& note : NoteStore(database).notes(day))
            if (note.title == TodoAppend::noteTitle)
                found.push_back(std::move(note));
    return found;
}

PendingWrites::Outcome PendingWrites::play(std::vector<WrittenNote> notes) const
{
    Outcome outcome;
    for (WrittenNote& note : notes)
        outcome.notes.emplace_back(std::move(note), false);
    const auto find = [&outcome](std::int64_t id) {
        return std::find_if(outcome.notes.begin(), outcome.notes.end(),
                            [id](const auto& note) { return note.first.id == id; });
    };
    for (const Entry& entry : m_entries) {
        if (const auto* tick = std::get_if<Tick>(&entry.write)) {
            const auto note = tick->source.kind == TodoSource::Kind::note ? find(tick->source.id) : outcome.notes.end();
            if (note == outcome.notes.end()) {
                outcome.otherTicks.push_back(*tick);
            } else if (const auto body = TodoToggle::apply(note->first.body, tick->line, tick->text, tick->done)) {
                note->first.body = *body;
                note->second = true;
            }
        } else if (const auto* todo = std::get_if<NewTodo>(&entry.write)) {
            // The note the store appends to: the latest Todos note created that day, else a new one.
            auto target = outcome.notes.end();
            for (auto note = outcome.notes.begin(); note != outcome.notes.end(); ++note) {
                const WrittenNote& each = note->first;
                if (each.title != TodoAppend::noteTitle || !todo->day.contains(each.createdAt))
                    continue;
                if (target == outcome.notes.end()
                    || std::pair(each.createdAt, each.id) > std::pair(target->first.createdAt, target->first.id))
                    target = note;
            }
            if (target == outcome.notes.end()) {
                WrittenNote made{.id = 0,
                                 .createdAt = todo->at,
                                 .updatedAt = todo->at,
                                 .tzOffset = 0,
                                 .title = std::u16string(TodoAppend::noteTitle),
                                 .body = {}};
                outcome.notes.emplace_back(std::move(made), true);
                target = std::prev(outcome.notes.end());
            }
            if (const auto edit = TodoAppend::edit(target->first.body, todo->text)) {
                target->first.body = edit->applied(target->first.body);
                target->second = true;
            }
        } else if (const auto* deletion = std::get_if<NoteDeletion>(&entry.write)) {
            std::erase_if(outcome.notes, [deletion](const auto& note) {
                return note.first.id == deletion->id && sameInstant(note.first.createdAt, deletion->createdAt);
            });
            outcome.deletedNotes.push_back(*deletion);
        } else if (const auto* clip = std::get_if<ClipDeletion>(&entry.write)) {
            outcome.deletedClips.push_back(*clip);
        } else if (const auto* text = std::get_if<NoteText>(&entry.write)) {
            const auto note = std::find_if(outcome.notes.begin(), outcome.notes.end(), [text](const auto& each) {
                return each.first.id == text->id && sameInstant(each.first.createdAt, text->createdAt);
            });
            if (note == outcome.notes.end()) {
                // The text replaces what the ticks before it changed.
                std::erase_if(outcome.otherTicks,
                              [text](const Tick& tick) { return tick.source == TodoSource::note(text->id); });
                outcome.otherTexts.push_back(*text);
            } else {
                note->first.title = text->title;
                note->first.body = text->body;
                note->second = true;
            }
        }
    }
    return outcome;
}

std::optional<WrittenNote> PendingWrites::applied(WrittenNote note, const std::vector<WrittenNote>& todoNotes) const
{
    if (m_entries.empty())
        return note;
    std::vector<WrittenNote> notes = todoNotes;
    const std::int64_t id = note.id;
    if (std::none_of(notes.begin(), notes.end(), [id](const WrittenNote& each) { return each.id == id; }))
        notes.push_back(std::move(note));
    Outcome outcome = play(std::move(notes));
    const auto found = std::find_if(outcome.notes.begin(), outcome.notes.end(),
                                    [id](const auto& each) { return each.first.id == id; });
    if (found == outcome.notes.end())
        return std::nullopt;
    return std::move(found->first);
}

Meeting PendingWrites::applied(Meeting meeting) const
{
    for (const Entry& entry : m_entries) {
        if (const auto* tick = std::get_if<Tick>(&entry.write); tick && tick->source == TodoSource::meeting(meeting.id)) {
            if (const auto ticked = TodoToggle::apply(Utf16::fromUtf8(meeting.notes), tick->line, tick->text, tick->done))
                meeting.notes = Utf16::toUtf8(*ticked);
        } else if (const auto* title = std::get_if<MeetingTitle>(&entry.write);
                   title && title->id == meeting.id && meeting.title == title->ifCurrent) {
            meeting.title = title->to;
        } else if (const auto* notes = std::get_if<MeetingNotes>(&entry.write);
                   notes && notes->id == meeting.id && sameInstant(notes->startedAt, meeting.startedAt)) {
            meeting.title = notes->title;
            meeting.notes = notes->notes;
        }
    }
    return meeting;
}

DayData PendingWrites::applied(DayData data, const std::vector<WrittenNote>& todoNotes) const
{
    if (m_entries.empty())
        return data;
    const Outcome outcome = play(todoNotes);
    std::erase_if(data.notes, [&outcome](const DayNote& note) { return outcome.deletes(note.id, note.createdAt); });
    std::erase_if(data.clips, [&outcome](const Clip& clip) {
        return std::any_of(outcome.deletedClips.begin(), outcome.deletedClips.end(),
                           [&clip](const ClipDeletion& deletion) {
                               return deletion.id == clip.id && sameInstant(deletion.firstClippedAt, clip.firstClippedAt);
                           });
    });
    for (const auto& [note, changed] : outcome.notes) {
        if (!changed)
            continue;
        for (DayNote& shown : data.notes)
            if (shown.id == note.id) {
                shown.title = Utf16::toUtf8(note.title);
                shown.body = Utf16::toUtf8(note.body);
            }
    }
    for (const NoteText& text : outcome.otherTexts)
        for (DayNote& shown : data.notes)
            if (shown.id == text.id && sameInstant(shown.createdAt, text.createdAt)) {
                shown.title = Utf16::toUtf8(text.title);
                shown.body = Utf16::toUtf8(text.body);
            }
    return data;
}

TodoList PendingWrites::applied(TodoList todos, const std::vector<WrittenNote>& todoNotes, const TimeZone& zone) const
{
    if (m_entries.empty())
        return todos;
    const Outcome outcome = play(todoNotes);
    std::vector<TodoGroup> groups = todos.groups();
    std::erase_if(groups, [&outcome](const TodoGroup& group) {
        return group.source.kind == TodoSource::Kind::note && outcome.deletes(group.source.id, group.time);
    });
    for (const auto& [played, changed] : outcome.notes) {
        if (!changed)
            continue;
        const WrittenNote& note = played;
        const auto shown = std::find_if(groups.begin(), groups.end(), [&note](const TodoGroup& group) {
            return group.source == TodoSource::note(note.id) && note.id != 0;
        });
        std::vector<Todo> parsed = TodoParser::todos(note.body);
        if (shown != groups.end()) {
            if (parsed.empty()) {
                groups.erase(shown);
            } else {
                shown->title = note.title;
                shown->todos = std::move(parsed);
            }
        } else if (!parsed.empty()) {
            groups.push_back(TodoGroup{.source = TodoSource::note(note.id),
                                       .title = note.title,
                                       .time = note.createdAt,
                                       .tzOffset = note.id == 0 ? zone.offsetSeconds(note.createdAt) : note.tzOffset,
                                       .todos = std::move(parsed)});
        }
    }
    for (const NoteText& text : outcome.otherTexts) {
        const auto shown = std::find_if(groups.begin(), groups.end(), [&text](const TodoGroup& group) {
            return group.source == TodoSource::note(text.id) && sameInstant(group.time, text.createdAt);
        });
        if (shown == groups.end())
            continue;
        std::vector<Todo> parsed = TodoParser::todos(text.body);
        if (parsed.empty()) {
            groups.erase(shown);
        } else {
            shown->title = text.title;
            shown->todos = std::move(parsed);
        }
    }
    for (const Tick& tick : outcome.otherTicks) {
        for (TodoGroup& group : groups) {
            if (group.source != tick.source)
                continue;
            const auto todo = std::find_if(group.todos.begin(), group.todos.end(), [&tick](const Todo& each) {
                return each.line == tick.line && each.text == tick.text && each.done == tick.done;
            });
            if (todo != group.todos.end())
                todo->done = !todo->done;
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const TodoGroup& a, const TodoGroup& b) { return a.time > b.time; });
    return TodoList(std::move(groups));
}

} // namespace quillmere
