#pragma once

#include "core/base/InstantRange.h"
#include "core/base/Json.h"
#include "core/base/Time.h"
#include "core/capture/NewScreenshot.h"
#include "core/notes/TodoSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace quillmere {

class AppDatabase;

// One write a person made, as a record of what it is and where it belongs, so that it can be written
// later, kept in the unsaved-notes file when it has not landed at a quit, and stored from there at the
// next start. Storing a record again after it landed does no harm: a tick that no longer matches, a
// deletion of a row that is gone, a moment already stored or a note already held change nothing.
struct UserWrite {
    // A todo's box flipped in a stored note's body or a meeting's notes.
    struct TodoTick {
        TodoSource source;
        std::int32_t line = 0;
        std::u16string text;
        bool done = false; // its state before the tick
        Instant at;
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
        friend bool operator==(const NoteDeletion&, const NoteDeletion&) = default;
    };
    struct ClipDeletion {
        std::int64_t id = 0;
        Instant firstClippedAt;
        friend bool operator==(const ClipDeletion&, const ClipDeletion&) = default;
    };
    // The row of a marked moment whose picture is taken; it waits for its note.
    struct MarkedMoment {
        NewScreenshot shot;
        friend bool operator==(const MarkedMoment&, const MarkedMoment&) = default;
    };
    // A marked moment's note, the moment named by its stored id or, before its row landed, by its
    // picture; none: no note. Releases a moment that waits for its note to analysis.
    struct MomentNote {
        std::optional<std::int64_t> screenshotId;
        std::optional<MarkedMoment> moment;
        std::optional<std::string> note;
        friend bool operator==(const MomentNote&, const MomentNote&) = default;
    };
    struct MeetingEnd {
        std::int64_t id = 0;
        Instant at;
        friend bool operator==(const MeetingEnd&, const MeetingEnd&) = default;
    };
    // A title found for a meeting, written only over `ifCurrent`.
    struct MeetingTitle {
        std::int64_t id = 0;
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
    // The record as the unsaved-notes file keeps it, its "kind" naming what it is.
    Json::Value toJson() const;
    // Nothing when the entry is not a record this program can read.
    static std::optional<UserWrite> fromJson(const Json::Value& entry);
    // Writes it. `again` for a record kept at a quit, which may have landed before: a new todo is then
    // not added twice. Database errors pass on.
    void store(const std::shared_ptr<AppDatabase>& database, bool again) const;

    friend bool operator==(const UserWrite&, const UserWrite&) = default;
};

} // namespace quillmere
