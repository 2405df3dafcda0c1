#pragma once

#include "core/base/InstantRange.h"
#include "core/base/Json.h"
#include "core/base/Time.h"
#include "core/capture/NewScreenshot.h"
#include "core/notes/TodoSource.h"
#include "core/notes/UnsavedNotes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quillmere {

class AppDatabase;

// One write a person made, as a record of what it is and where it belongs, so that it can be written
// later, kept in the unsaved-notes file when it has not landed at a quit, and stored from there at the
// next start. A record changes its row only while the row is still the one it was made for: SQLite gives
// the id of the newest row, once deleted, to the next one, so a record names its row by the id and by
// the instant the row began (a note's creation, a meeting's start, a moment's picture). A record kept
// from a quit lands once however often its replay is cut short and run again.
struct UserWrite {
    // A todo's box flipped in a stored note's body or a meeting's notes.
    struct TodoTick {
        TodoSource source;
        // The note's creation or the meeting's start, as the view that showed the todo read it. A kept
        // record without it (an earlier version's) is not read: its id may name another row by then.
        Instant sourceTime;
        std::int32_t line = 0;
        std::u16string text;
        bool done = false; // its state before the tick
        Instant at;
        // The note's or meeting's title as the view showed it, to tell the person where the tick was
        // made; none in records of earlier versions.
        std::optional<std::u16string> sourceTitle = {};
        friend bool operator==(const TodoTick&, const TodoTick&) = default;
    };
    // A todo added to the day's Todos note.
    struct NewTodo {
        std::u16string text;
        InstantRange day;
        Instant at;
        friend bool operator==(const NewTodo&, const NewTodo&) = default;
    };
    // A note or a clip deleted; its creation instant tells it from a later row that took its id.
    struct NoteDeletion {
        std::int64_t id = 0;
        Instant createdAt;
        std::optional<std::u16string> title = {}; // none in records of earlier versions
        friend bool operator==(const NoteDeletion&, const NoteDeletion&) = default;
    };
    struct ClipDeletion {
        std::int64_t id = 0;
        Instant firstClippedAt;
        std::optional<std::string> title = {}; // none in records of earlier versions
        friend bool operator==(const ClipDeletion&, const ClipDeletion&) = default;
    };
    // The row of a marked moment whose picture is taken; it waits for its note.
    struct MarkedMoment {
        NewScreenshot shot;
        friend bool operator==(const MarkedMoment&, const MarkedMoment&) = default;
    };
    // A marked moment's note, for the moment whose picture was taken at `takenAt` into `path` (none once
    // its image is gone), with its stored id when it was known; none: no note. Lands where the moment
    // waits for its note or holds another one, and releases it to analysis.
    struct MomentNote {
        std::optional<std::int64_t> screenshotId;
        Instant takenAt;
        std::optional<std::string> path;
        std::optional<std::string> note;
        friend bool operator==(const MomentNote&, const MomentNote&) = default;
    };
    // A meeting's end. Without its start (records of earlier versions) it ends only a meeting that had
    // begun by `at`: a later meeting that took the id started after it.
    struct MeetingEnd {
        std::int64_t id = 0;
        std::optional<Instant> startedAt;
        Instant at;
        friend bool operator==(const MeetingEnd&, const MeetingEnd&) = default;
    };
    // A title found for a meeting, written only over `ifCurrent`, and only into the meeting that began at
    // `startedAt`. Records of earlier versions kept none: another meeting that took the id may hold the same
    // default title, so such a record is not read.
    struct MeetingTitle {
        std::int64_t id = 0;
        Instant startedAt;
        std::string to;
        std::string ifCurrent;
        friend bool operator==(const MeetingTitle&, const MeetingTitle&) = default;
    };
    // A meeting's title and notes as its window held them.
    struct MeetingNotes {
        std::int64_t id = 0;
        Instant startedAt;
        std::string title;
        std::string notes;
        friend bool operator==(const MeetingNotes&, const MeetingNotes&) = default;
    };

    std::variant<TodoTick, NewTodo, NoteDeletion, ClipDeletion, MarkedMoment, MomentNote, MeetingEnd, MeetingTitle,
                 MeetingNotes>
        what;

    // The work its failure line names: "saving todo", "adding todo", "deleting note", …
    std::string failureWork() const;
    // What the person made and where, for the person: "the tick of 'Call Bob' in the note 'Calls'", "a new
    // todo 'Call Bob'", "the deletion of the note 'Calls'", "a marked moment of 08:07", … Titles and texts
    // are cut short; a record without the title its sentence names says it plainly ("in a note"). Times
    // are local: a moment's own offset, else the machine's zone, in the default locale's clock.
    std::string description() const;
    // The record as the unsaved-notes file keeps it, its "kind" naming what it is.
    Json::Value toJson() const;
    // Nothing when the entry is not a record this program can read: another kind, a field missing or of
    // another type, an id no row can have, an instant outside the dates the views can show, or a record
    // of an earlier version that names its row without the instant it began (a moment's note by its id
    // alone, a tick or a meeting's title without its note's or meeting's start: it is set aside with its
    // text).
    static std::optional<UserWrite> fromJson(const Json::Value& entry);
    // What a write did: stored, or it found no row to go into (the note, meeting, clip or moment it names
    // is gone or began at another time, or no longer holds the todo it ticks), and changed nothing.
    enum class Outcome { stored, foundNoRow };

    // Whether it carries text the person typed for its row (a marked moment's note, a meeting's notes):
    // such a write that finds no row is set aside with its text, never dropped.
    bool carriesText() const;
    // Whether it cannot land right once `setAside` was set aside: the note of that marked moment, a tick
    // of the todo that new todo adds (a todo of its text, not done, in a note made on its day: the
    // nearest todo of that text would be another one), a tick of the todo that tick flipped.
    bool belongsTo(const UserWrite& setAside) const;
    // Writes it as the person made it now. Database errors pass on.
    Outcome store(const std::shared_ptr<AppDatabase>& database) const;
    // Stores it as kept at a quit under `keptId` (see UnsavedNotes::Replay): with the mark of `keptId`, and
    // not at all when that is marked already (stored); a write that finds no row is not marked. A tick
    // flips only the todo on its own line (the lines around it may have changed since). Database errors
    // pass on.
    Outcome replay(const std::shared_ptr<AppDatabase>& database, const std::string& keptId) const;
    // The replay of an entry of the unsaved-notes file (an UnsavedNotes::Replay): unreadable, storing
    // nothing, when it is not a record this program can read; set aside when it belongs to one of
    // `setAside`; text that finds no row is to be set aside.
    static UnsavedNotes::Replayed replayKept(const std::shared_ptr<AppDatabase>& database,
                                             const UnsavedNotes::Write& entry, const std::string& keptId,
                                             const std::vector<UnsavedNotes::Write>& setAside);

    friend bool operator==(const UserWrite&, const UserWrite&) = default;
};

} // namespace quillmere
