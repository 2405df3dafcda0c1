#pragma once

#include "core/base/InstantRange.h"
#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/day/DayData.h"
#include "core/notes/TodoList.h"
#include "core/notes/TodoSource.h"
#include "core/notes/WrittenNote.h"
#include "core/tracking/Meeting.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quillmere {

class AppDatabase;

// The writes a person made that have not landed yet, in the order made, and what the views show of the
// store with them applied: a ticked todo ticked, a new todo in its day's Todos note, a deleted note or
// clip gone, a meeting's found title in its place, a note's or a meeting's text kept at the last quit in
// place of the stored one. A plain value; the application keeps the one list on the main thread.
class PendingWrites {
public:
    // The writes the views show before they land, each naming its row as the application's records do.
    struct Tick {
        TodoSource source;
        std::int32_t line = 0;
        std::u16string text;
        bool done = false; // the todo's state before the tick
        friend bool operator==(const Tick&, const Tick&) = default;
    };
    // A todo for the Todos note of `day`, made at `at`.
    struct NewTodo {
        std::u16string text;
        InstantRange day;
        Instant at;
        friend bool operator==(const NewTodo&, const NewTodo&) = default;
    };
    struct NoteDeletion {
        std::int64_t id = 0;
        Instant createdAt;
        friend bool operator==(const NoteDeletion&, const NoteDeletion&) = default;
    };
    struct ClipDeletion {
        std::int64_t id = 0;
        Instant firstClippedAt;
        friend bool operator==(const ClipDeletion&, const ClipDeletion&) = default;
    };
    // A title found for a meeting, written only over `ifCurrent`.
    struct MeetingTitle {
        std::int64_t id = 0;
        std::string to;
        std::string ifCurrent;
        friend bool operator==(const MeetingTitle&, const MeetingTitle&) = default;
    };
    // A note's title and body, for the note created at `createdAt`.
    struct NoteText {
        std::int64_t id = 0;
        Instant createdAt;
        std::u16string title;
        std::u16string body;
        friend bool operator==(const NoteText&, const NoteText&) = default;
    };
    // A meeting's title and notes, for the meeting that began at `startedAt`.
    struct MeetingNotes {
        std::int64_t id = 0;
        Instant startedAt;
        std::string title;
        std::string notes;
        friend bool operator==(const MeetingNotes&, const MeetingNotes&) = default;
    };
    using Write = std::variant<Tick, NewTodo, NoteDeletion, ClipDeletion, MeetingTitle, NoteText, MeetingNotes>;

    struct Entry {
        std::uint64_t number = 0;
        Write write;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Appends the write and returns its number, by which it lands.
    std::uint64_t add(Write write);
    // The write is stored, or given up: it goes from the list.
    void landed(std::uint64_t number);

    const std::vector<Entry>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }
    bool deletesNote(std::int64_t id) const;
    bool deletesClip(std::int64_t id) const;
    // True while a write may still change the stored note: a tick of it, its deletion, its text, or a new
    // todo of the day it was created in while its stored title is the Todos note's.
    bool mayChangeNote(std::int64_t id, Instant createdAt, const std::u16string& storedTitle) const;
    // True while a write may still change the meeting's title or notes: a tick in its notes, a title
    // found for it, or its title and notes.
    bool mayChangeMeeting(std::int64_t id) const;
    // The days whose Todos notes the new todos go to. The functions below take those notes as stored
    // (every note of such a day titled as the Todos note), so that each new todo finds its note as the
    // store will.
    std::vector<InstantRange> newTodoDays() const;
    // The notes titled as the Todos note created in the days, as stored; database errors pass on.
    static std::vector<WrittenNote> readTodoNotes(const std::shared_ptr<AppDatabase>& database,
                                                  const std::vector<InstantRange>& days);

    // The stored note as the writes leave it; none once they delete it.
    std::optional<WrittenNote> applied(WrittenNote note, const std::vector<WrittenNote>& todoNotes) const;
    // The stored meeting with its ticks, found titles and texts applied.
    Meeting applied(Meeting meeting) const;
    // The day's records without the deleted notes and clips, the Todos note's body with its new todos.
    DayData applied(DayData data, const std::vector<WrittenNote>& todoNotes) const;
    // The todo list with the ticks and new todos applied and the groups of deleted notes gone. A Todos
    // note still to be made shows as a group of note id 0, created at its first todo, its offset taken
    // from `zone`.
    TodoList applied(TodoList todos, const std::vector<WrittenNote>& todoNotes, const TimeZone& zone) const;

private:
    struct Outcome;
    // Plays the writes in order over the notes given.
    Outcome play(std::vector<WrittenNote> notes) const;

    std::vector<Entry> m_entries;
    std::uint64_t m_next = 1;
};

} // namespace quillmere
