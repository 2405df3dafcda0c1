#include "app/shell/UserWrite.h"

#include "app/overview/ClockTime.h"
#include "core/base/TimeZone.h"
#include "core/capture/ScreenshotStore.h"
#include "core/notes/ClipStore.h"
#include "core/notes/NoteStore.h"
#include "core/notes/TodoParser.h"
#include "core/notes/TodoToggle.h"
#include "core/notes/UnsavedNotes.h"
#include "core/notes/Utf16.h"
#include "core/settings/PrivateRules.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace quillmere {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// What fromJson() throws for a field that has the right JSON type and a value no record can hold.
class Unreadable : public std::invalid_argument {
public:
    explicit Unreadable(const char* key)
        : std::invalid_argument(std::string(key) + " is out of range")
    {
    }
};

bool sameMillis(Instant a, Instant b)
{
    return epochMillis(a) == epochMillis(b);
}

Json::Value instant(Instant at)
{
    return epochMillis(at);
}

// A JSON integer in the range of `Integer`.
template <class Integer>
Integer integerOf(const Json::Value& entry, const char* key)
{
    const Json::Value& value = entry.at(key);
    if (!value.is_number_integer())
        throw Unreadable(key);
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max()))
            throw Unreadable(key);
        return static_cast<Integer>(number);
    }
    const auto number = value.get<std::int64_t>();
    if (number < static_cast<std::int64_t>(std::numeric_limits<Integer>::min())
        || (number > 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())))
        throw Unreadable(key);
    return static_cast<Integer>(number);
}

std::int64_t rowIdOf(const Json::Value& entry, const char* key)
{
    const auto id = integerOf<std::int64_t>(entry, key);
    if (id <= 0)
        throw Unreadable(key);
    return id;
}

Instant instantOf(const Json::Value& entry, const char* key)
{
    const auto millis = integerOf<std::int64_t>(entry, key);
    if (!UnsavedNotes::isWithinShownDates(millis))
        throw Unreadable(key);
    return instantFromEpochMillis(millis);
}

std::optional<Instant> optionalInstantOf(const Json::Value& entry, const char* key)
{
    if (!entry.contains(key))
        return std::nullopt;
    return instantOf(entry, key);
}

// A title or a todo's text as a sentence quotes it: on one line, without its outer blanks, and cut with
// "…" where it is long, so the sentence stays short. None when nothing is left to quote.
std::optional<std::string> shortQuote(std::u16string_view text)
{
    constexpr std::size_t longest = 24;
    std::u16string line(Utf16::trimmedWhiteSpace(text));
    if (line.empty())
        return std::nullopt;
    std::replace_if(line.begin(), line.end(), [](char16_t c) { return c == u'\n' || c == u'\r' || c == u'\t'; }, u' ');
    if (line.size() > longest) {
        std::size_t cut = longest - 1;
        // Never between the two halves of a character outside the basic plane.
        if (line[cut - 1] >= 0xD800 && line[cut - 1] <= 0xDBFF)
            --cut;
        line = std::u16string(Utf16::trimmedWhiteSpace(std::u16string_view(line).substr(0, cut))) + u"\u2026";
    }
    // Appended in place: GCC 12 warns (-Wrestrict) on "'" + a string temporary in the Release build.
    std::string quote = "'";
    quote += Utf16::toUtf8(line);
    quote += '\'';
    return quote;
}

std::string utf8(const std::u16string& text)
{
    return Utf16::toUtf8(text);
}

std::u16string utf16Of(const Json::Value& entry, const char* key)
{
    return Utf16::fromUtf8(entry.at(key).get<std::string>());
}

Json::Value optionalText(const std::optional<std::string>& text)
{
    return text ? Json::Value(*text) : Json::Value();
}

std::optional<std::string> optionalTextOf(const Json::Value& entry, const char* key)
{
    const auto found = entry.find(key);
    if (found == entry.end() || found->is_null())
        return std::nullopt;
    return found->get<std::string>();
}

std::optional<std::u16string> optionalUtf16Of(const Json::Value& entry, const char* key)
{
    const auto text = optionalTextOf(entry, key);
    return text ? std::optional(Utf16::fromUtf8(*text)) : std::nullopt;
}

Json::Value momentJson(const UserWrite::MarkedMoment& moment)
{
    const NewScreenshot& shot = moment.shot;
    Json::Value entry = {{"takenAt", instant(shot.takenAt)},
                         {"tzOffset", shot.tzOffset},
                         {"displayId", shot.displayId},
                         {"path", shot.path},
                         {"width", shot.width},
                         {"height", shot.height},
                         {"scope", std::string(screenshotScopeText(shot.scope))}};
    if (shot.window)
        entry["window"] = {{"bundleId", shot.window->bundleId},
                           {"appName", shot.window->appName},
                           {"title", optionalText(shot.window->title)},
                           {"url", optionalText(shot.window->url)}};
    return entry;
}

UserWrite::MarkedMoment momentOf(const Json::Value& entry)
{
    NewScreenshot shot{
        .takenAt = instantOf(entry, "takenAt"),
        .tzOffset = integerOf<int>(entry, "tzOffset"),
        .displayId = integerOf<std::uint32_t>(entry, "displayId"),
        .path = entry.at("path").get<std::string>(),
        .width = integerOf<int>(entry, "width"),
        .height = integerOf<int>(entry, "height"),
        .window = std::nullopt,
        .kind = ScreenshotKind::marked,
        .scope = screenshotScopeFromText(entry.at("scope").get<std::string>()).value_or(ScreenshotScope::display),
    };
    if (const auto window = entry.find("window"); window != entry.end())
        shot.window = ForegroundState{window->at("bundleId").get<std::string>(),
                                      window->at("appName").get<std::string>(), optionalTextOf(*window, "title"),
                                      optionalTextOf(*window, "url")};
    return {shot};
}

// A tick kept at a quit flips only the todo on its own line: after it landed, another todo of the same
// text further away still matches the nearest-line search and must not be flipped.
std::optional<std::u16string> ticked(const std::u16string& text, const UserWrite::TodoTick& tick, bool again)
{
    if (again) {
        const auto todos = TodoParser::todos(text);
        const bool onItsLine = std::any_of(todos.begin(), todos.end(), [&](const Todo& todo) {
            return todo.line == tick.line && todo.done == tick.done && todo.text == tick.text;
        });
        if (!onItsLine)
            return std::nullopt;
    }
    return TodoToggle::apply(text, tick.line, tick.text, tick.done);
}

using Outcome = UserWrite::Outcome;

Outcome tick(SQLite::Database& connection, const UserWrite::TodoTick& tick, bool again)
{
    if (tick.source.kind == TodoSource::Kind::note) {
        const std::optional<WrittenNote> note = NoteStore::fetch(connection, tick.source.id);
        if (!note || !sameMillis(note->createdAt, tick.sourceTime))
            return Outcome::foundNoRow;
        const auto body = ticked(note->body, tick, again);
        if (!body)
            return Outcome::foundNoRow;
        NoteStore::writeUpdate(connection, note->id, note->title, *body, tick.at);
        return Outcome::stored;
    }
    const std::optional<Meeting> meeting = MeetingStore::fetch(connection, tick.source.id);
    if (!meeting || !sameMillis(meeting->startedAt, tick.sourceTime))
        return Outcome::foundNoRow;
    const auto notes = ticked(Utf16::fromUtf8(meeting->notes), tick, again);
    if (!notes)
        return Outcome::foundNoRow;
    MeetingStore::writeUpdate(connection, meeting->id, meeting->title, Utf16::toUtf8(*notes));
    return Outcome::stored;
}

Outcome endMeeting(SQLite::Database& connection, const UserWrite::MeetingEnd& end)
{
    const std::optional<Meeting> meeting = MeetingStore::fetch(connection, end.id);
    if (!meeting)
        return Outcome::foundNoRow;
    if (end.startedAt ? !sameMillis(meeting->startedAt, *end.startedAt) : meeting->startedAt > end.at)
        return Outcome::foundNoRow;
    MeetingStore::writeEnd(connection, end.id, end.at);
    return Outcome::stored;
}

// The meeting that began at `startedAt` under the id, if it is stored.
bool holdsMeeting(SQLite::Database& connection, std::int64_t id, Instant startedAt)
{
    const auto meeting = MeetingStore::fetch(connection, id);
    return meeting && sameMillis(meeting->startedAt, startedAt);
}

// The effect of a record whose row is checked and written in the caller's one write transaction.
Outcome write(SQLite::Database& connection, const UserWrite& record, bool again)
{
    return std::visit(
        Overloaded{
            [&](const UserWrite::TodoTick& each) { return tick(connection, each, again); },
            [&](const UserWrite::NewTodo& todo) {
                return NoteStore::writeAppendTodo(connection, todo.text, todo.day, todo.at,
                                                  TimeZone::current().offsetSeconds(todo.at))
                    ? Outcome::stored
                    : Outcome::foundNoRow;
            },
            [&](const UserWrite::NoteDeletion& deletion) {
                const auto note = NoteStore::fetch(connection, deletion.id);
                if (!note || !sameMillis(note->createdAt, deletion.createdAt))
                    return Outcome::foundNoRow;
                NoteStore::writeRemove(connection, deletion.id);
                return Outcome::stored;
            },
            [&](const UserWrite::MomentNote& note) {
                // A moment that holds this note already was found all the same.
                return ScreenshotStore::writeNoteOnce(connection, note.screenshotId, note.takenAt, note.path, note.note)
                        || ScreenshotStore::holdsMoment(connection, note.screenshotId, note.takenAt, note.path)
                    ? Outcome::stored
                    : Outcome::foundNoRow;
            },
            [&](const UserWrite::MeetingEnd& end) { return endMeeting(connection, end); },
            [&](const UserWrite::MeetingTitle& title) {
                if (!holdsMeeting(connection, title.id, title.startedAt))
                    return Outcome::foundNoRow;
                MeetingStore::writeTitle(connection, title.id, title.to, title.ifCurrent);
                return Outcome::stored;
            },
            [&](const UserWrite::MeetingNotes& notes) {
                if (!holdsMeeting(connection, notes.id, notes.startedAt))
                    return Outcome::foundNoRow;
                MeetingStore::writeUpdate(connection, notes.id, notes.title, notes.notes);
                return Outcome::stored;
            },
            [](const UserWrite::ClipDeletion&) { return Outcome::stored; },
            [](const UserWrite::MarkedMoment&) { return Outcome::stored; },
        },
        record.what);
}

// The records written through their stores' own transactions; each does no harm when written twice.
// Nothing when the record is not one of them.
std::optional<Outcome> writeThroughItsStore(const std::shared_ptr<AppDatabase>& database, const UserWrite& record)
{
    return std::visit(Overloaded{
                          [&](const UserWrite::ClipDeletion& deletion) -> std::optional<Outcome> {
                              ClipStore clips(database);
                              const auto clip = clips.clip(deletion.id, PrivateRules());
                              if (!clip || !sameMillis(clip->firstClippedAt, deletion.firstClippedAt))
                                  return Outcome::foundNoRow;
                              clips.remove(deletion.id);
                              return Outcome::stored;
                          },
                          [&](const UserWrite::MarkedMoment& moment) -> std::optional<Outcome> {
                              ScreenshotStore(database).insertOnce(moment.shot);
                              return Outcome::stored;
                          },
                          [](const auto&) -> std::optional<Outcome> { return std::nullopt; },
                      },
                      record.what);
}

} // namespace

std::string UserWrite::description() const
{
    const auto titled = [](const char* kind, const std::optional<std::string>& title) {
        return title ? std::string("the ") + kind + " " + *title : std::string("a ") + kind;
    };
    return std::visit(
        Overloaded{
            [&](const TodoTick& tick) {
                const char* where = tick.source.kind == TodoSource::Kind::note ? "note" : "meeting";
                const auto todo = shortQuote(tick.text);
                return (todo ? "the tick of " + *todo : std::string("the tick of a todo")) + " in " +
                       titled(where, tick.sourceTitle ? shortQuote(*tick.sourceTitle) : std::nullopt);
            },
            [](const NewTodo& todo) {
                const auto text = shortQuote(todo.text);
                return text ? "a new todo " + *text : std::string("a new todo");
            },
            [&](const NoteDeletion& deletion) {
                return "the deletion of " + titled("note", deletion.title ? shortQuote(*deletion.title) : std::nullopt);
            },
            [&](const ClipDeletion& deletion) {
                return "the deletion of " +
                       titled("clip", deletion.title ? shortQuote(Utf16::fromUtf8(*deletion.title)) : std::nullopt);
            },
            [](const MarkedMoment& moment) {
                return "a marked moment of " +
                       formatClockTime(moment.shot.takenAt, TimeZone::fixed(moment.shot.tzOffset));
            },
            [](const MomentNote& note) {
                return "the note of the marked moment of " + formatClockTime(note.takenAt, TimeZone::current());
            },
            [](const MeetingEnd& end) {
                if (!end.startedAt)
                    return std::string("the end of a meeting");
                return "the end of the meeting of " + formatClockTime(*end.startedAt, TimeZone::current());
            },
            [](const MeetingTitle& title) {
                const auto to = shortQuote(Utf16::fromUtf8(title.to));
                return to ? "the title " + *to + " of a meeting" : std::string("the title of a meeting");
            },
            [&](const MeetingNotes& notes) {
                return "the notes of " + titled("meeting", shortQuote(Utf16::fromUtf8(notes.title)));
            },
        },
        what);
}

std::string UserWrite::failureWork() const
{
    return std::visit(Overloaded{
                          [](const TodoTick&) { return "saving todo"; },
                          [](const NewTodo&) { return "adding todo"; },
                          [](const NoteDeletion&) { return "deleting note"; },
                          [](const ClipDeletion&) { return "deleting clip"; },
                          [](const MarkedMoment&) { return "marked capture"; },
                          [](const MomentNote& note) { return note.screenshotId ? "updating note" : "saving note"; },
                          [](const MeetingEnd&) { return "ending meeting"; },
                          [](const MeetingTitle&) { return "saving meeting title"; },
                          [](const MeetingNotes&) { return "saving meeting notes"; },
                      },
                      what);
}

Json::Value UserWrite::toJson() const
{
    return std::visit(
        Overloaded{
            [](const TodoTick& tick) -> Json::Value {
                Json::Value entry = {{"kind", "todoTick"},
                                     {"source", tick.source.kind == TodoSource::Kind::note ? "note" : "meeting"},
                                     {"sourceId", tick.source.id},
                                     {"sourceTime", instant(tick.sourceTime)},
                                     {"line", tick.line},
                                     {"text", utf8(tick.text)},
                                     {"done", tick.done},
                                     {"at", instant(tick.at)}};
                if (tick.sourceTitle)
                    entry["sourceTitle"] = utf8(*tick.sourceTitle);
                return entry;
            },
            [](const NewTodo& todo) -> Json::Value {
                return {{"kind", "newTodo"},
                        {"text", utf8(todo.text)},
                        {"dayStart", instant(todo.day.start)},
                        {"dayEnd", instant(todo.day.end)},
                        {"at", instant(todo.at)}};
            },
            [](const NoteDeletion& deletion) -> Json::Value {
                Json::Value entry = {
                    {"kind", "noteDeletion"}, {"noteId", deletion.id}, {"createdAt", instant(deletion.createdAt)}};
                if (deletion.title)
                    entry["title"] = utf8(*deletion.title);
                return entry;
            },
            [](const ClipDeletion& deletion) -> Json::Value {
                Json::Value entry = {{"kind", "clipDeletion"},
                                     {"clipId", deletion.id},
                                     {"firstClippedAt", instant(deletion.firstClippedAt)}};
                if (deletion.title)
                    entry["title"] = *deletion.title;
                return entry;
            },
            [](const MarkedMoment& moment) -> Json::Value {
                return {{"kind", "markedMoment"}, {"moment", momentJson(moment)}};
            },
            [](const MomentNote& note) -> Json::Value {
                Json::Value entry = {{"kind", "momentNote"},
                                     {"takenAt", instant(note.takenAt)},
                                     {"path", optionalText(note.path)},
                                     {"note", optionalText(note.note)}};
                if (note.screenshotId)
                    entry["screenshotId"] = *note.screenshotId;
                return entry;
            },
            [](const MeetingEnd& end) -> Json::Value {
                Json::Value entry = {{"kind", "meetingEnd"}, {"meetingId", end.id}, {"at", instant(end.at)}};
                if (end.startedAt)
                    entry["startedAt"] = instant(*end.startedAt);
                return entry;
            },
            [](const MeetingTitle& title) -> Json::Value {
                return {{"kind", "meetingTitle"},
                        {"meetingId", title.id},
                        {"startedAt", instant(title.startedAt)},
                        {"to", title.to},
                        {"ifCurrent", title.ifCurrent}};
            },
            [](const MeetingNotes& notes) -> Json::Value {
                return {{"kind", "meetingNotes"},
                        {"meetingId", notes.id},
                        {"startedAt", instant(notes.startedAt)},
                        {"title", notes.title},
                        {"notes", notes.notes}};
            },
        },
        what);
}

std::optional<UserWrite> UserWrite::fromJson(const Json::Value& entry)
{
    try {
        const std::string kind = entry.at("kind").get<std::string>();
        if (kind == "todoTick") {
            const std::string source = entry.at("source").get<std::string>();
            if (source != "note" && source != "meeting")
                return std::nullopt;
            const std::int64_t id = rowIdOf(entry, "sourceId");
            const auto line = integerOf<std::int32_t>(entry, "line");
            if (line < 0)
                return std::nullopt;
            // Without its note's or meeting's start, the same todo on the same line of a later row that
            // took the id would be ticked.
            return UserWrite{TodoTick{source == "note" ? TodoSource::note(id) : TodoSource::meeting(id),
                                      instantOf(entry, "sourceTime"), line, utf16Of(entry, "text"),
                                      entry.at("done").get<bool>(), instantOf(entry, "at"),
                                      optionalUtf16Of(entry, "sourceTitle")}};
        }
        if (kind == "newTodo") {
            const InstantRange day{instantOf(entry, "dayStart"), instantOf(entry, "dayEnd")};
            if (!(day.start < day.end))
                return std::nullopt;
            return UserWrite{NewTodo{utf16Of(entry, "text"), day, instantOf(entry, "at")}};
        }
        if (kind == "noteDeletion")
            return UserWrite{NoteDeletion{rowIdOf(entry, "noteId"), instantOf(entry, "createdAt"),
                                          optionalUtf16Of(entry, "title")}};
        if (kind == "clipDeletion")
            return UserWrite{ClipDeletion{rowIdOf(entry, "clipId"), instantOf(entry, "firstClippedAt"),
                                          optionalTextOf(entry, "title")}};
        if (kind == "markedMoment")
            return UserWrite{momentOf(entry.at("moment"))};
        if (kind == "momentNote") {
            MomentNote note{std::nullopt, Instant(), std::nullopt, optionalTextOf(entry, "note")};
            if (entry.contains("screenshotId"))
                note.screenshotId = rowIdOf(entry, "screenshotId");
            if (entry.contains("takenAt")) {
                note.takenAt = instantOf(entry, "takenAt");
                note.path = optionalTextOf(entry, "path");
            } else if (const auto moment = entry.find("moment"); moment != entry.end()) {
                // An earlier version kept the whole moment of a note made before its row was known.
                const MarkedMoment kept = momentOf(*moment);
                note.takenAt = kept.shot.takenAt;
                note.path = kept.shot.path;
            } else {
                // An earlier version's note named by its row's id alone, which may name another moment
                // by now: set aside, where its text can still be read.
                return std::nullopt;
            }
            return UserWrite{note};
        }
        if (kind == "meetingEnd")
            return UserWrite{MeetingEnd{rowIdOf(entry, "meetingId"), optionalInstantOf(entry, "startedAt"),
                                        instantOf(entry, "at")}};
        // Without its start, a meeting of another day that took the id carries the same default title.
        if (kind == "meetingTitle")
            return UserWrite{MeetingTitle{rowIdOf(entry, "meetingId"), instantOf(entry, "startedAt"),
                                          entry.at("to").get<std::string>(), entry.at("ifCurrent").get<std::string>()}};
        if (kind == "meetingNotes")
            return UserWrite{MeetingNotes{rowIdOf(entry, "meetingId"), instantOf(entry, "startedAt"),
                                          entry.at("title").get<std::string>(), entry.at("notes").get<std::string>()}};
    } catch (const Json::Value::exception&) {
        // A field missing or of another type: not a record of ours.
    } catch (const Unreadable&) {
        // A value no record holds: damaged.
    }
    return std::nullopt;
}

bool UserWrite::carriesText() const
{
    if (const auto* note = std::get_if<MomentNote>(&what))
        return note->note.has_value();
    return std::holds_alternative<MeetingNotes>(what);
}

bool UserWrite::belongsTo(const UserWrite& setAside) const
{
    if (const auto* note = std::get_if<MomentNote>(&what)) {
        const auto* moment = std::get_if<MarkedMoment>(&setAside.what);
        return moment && note->path == moment->shot.path && sameMillis(note->takenAt, moment->shot.takenAt);
    }
    const auto* tick = std::get_if<TodoTick>(&what);
    if (!tick)
        return false;
    if (const auto* todo = std::get_if<NewTodo>(&setAside.what))
        return tick->source.kind == TodoSource::Kind::note && !tick->done
            && Utf16::canonicallyEqual(tick->text, Utf16::trimmedWhiteSpace(todo->text))
            && todo->day.contains(tick->sourceTime);
    const auto* earlier = std::get_if<TodoTick>(&setAside.what);
    return earlier && earlier->source == tick->source && sameMillis(earlier->sourceTime, tick->sourceTime)
        && earlier->line == tick->line && Utf16::canonicallyEqual(earlier->text, tick->text)
        && earlier->done != tick->done;
}

UserWrite::Outcome UserWrite::store(const std::shared_ptr<AppDatabase>& database) const
{
    if (const auto outcome = writeThroughItsStore(database, *this))
        return *outcome;
    return database->write([&](SQLite::Database& connection) { return write(connection, *this, false); });
}

UserWrite::Outcome UserWrite::replay(const std::shared_ptr<AppDatabase>& database, const std::string& keptId) const
{
    if (database->read([&](SQLite::Database& connection) { return UnsavedNotes::isStored(connection, keptId); }))
        return Outcome::stored;
    // A record written through its store is marked after it: stopped in between, it is written again,
    // which does it no harm.
    if (const auto outcome = writeThroughItsStore(database, *this)) {
        if (*outcome == Outcome::stored)
            database->write([&](SQLite::Database& connection) { UnsavedNotes::markStored(connection, keptId); });
        return *outcome;
    }
    return database->write([&](SQLite::Database& connection) {
        if (UnsavedNotes::isStored(connection, keptId))
            return Outcome::stored;
        const Outcome outcome = write(connection, *this, true);
        if (outcome == Outcome::stored)
            UnsavedNotes::markStored(connection, keptId);
        return outcome;
    });
}

UnsavedNotes::Replayed UserWrite::replayKept(const std::shared_ptr<AppDatabase>& database,
                                             const UnsavedNotes::Write& entry, const std::string& keptId,
                                             const std::vector<UnsavedNotes::Write>& setAside)
{
    const std::optional<UserWrite> write = fromJson(entry);
    if (!write)
        return UnsavedNotes::Replayed::unreadable;
    for (const UnsavedNotes::Write& aside : setAside)
        if (const auto other = fromJson(aside); other && write->belongsTo(*other))
            return UnsavedNotes::Replayed::belongsToAWriteSetAside;
    if (write->replay(database, keptId) == Outcome::stored)
        return UnsavedNotes::Replayed::stored;
    return write->carriesText() ? UnsavedNotes::Replayed::textFoundNoRow : UnsavedNotes::Replayed::foundNoRow;
}

} // namespace quillmere
