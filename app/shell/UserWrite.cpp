#include "app/shell/UserWrite.h"

#include "core/base/TimeZone.h"
#include "core/capture/ScreenshotStore.h"
#include "core/notes/ClipStore.h"
#include "core/notes/NoteStore.h"
#include "core/notes/TodoAppend.h"
#include "core/notes/TodoParser.h"
#include "core/notes/TodoToggle.h"
#include "core/notes/Utf16.h"
#include "core/settings/PrivateRules.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"

#include <algorithm>

namespace quillmere {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

Json::Value instant(Instant at)
{
    return epochMillis(at);
}

Instant instantOf(const Json::Value& entry, const char* key)
{
    return instantFromEpochMillis(entry.at(key).get<std::int64_t>());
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
        .tzOffset = entry.at("tzOffset").get<int>(),
        .displayId = entry.at("displayId").get<std::uint32_t>(),
        .path = entry.at("path").get<std::string>(),
        .width = entry.at("width").get<int>(),
        .height = entry.at("height").get<int>(),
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

void storeTick(const std::shared_ptr<AppDatabase>& database, const UserWrite::TodoTick& tick, bool again)
{
    if (tick.source.kind == TodoSource::Kind::note) {
        NoteStore notes(database);
        const std::optional<WrittenNote> note = notes.get(tick.source.id);
        if (!note)
            return;
        if (const auto body = ticked(note->body, tick, again))
            notes.update(note->id, note->title, *body, tick.at);
        return;
    }
    MeetingStore meetings(database);
    const std::optional<Meeting> meeting = meetings.get(tick.source.id);
    if (!meeting)
        return;
    if (const auto notes = ticked(Utf16::fromUtf8(meeting->notes), tick, again))
        meetings.update(meeting->id, meeting->title, Utf16::toUtf8(*notes));
}

void storeNewTodo(const std::shared_ptr<AppDatabase>& database, const UserWrite::NewTodo& todo, bool again)
{
    NoteStore notes(database);
    if (again) {
        const auto note = notes.latest(std::u16string(TodoAppend::noteTitle), todo.day);
        const auto added = TodoAppend::edit(note ? note->body : std::u16string(), todo.text);
        // Already there, open: it landed before the quit.
        if (note && added) {
            const auto todos = TodoParser::todos(note->body);
            const auto open = TodoParser::todos(added->applied(note->body));
            if (std::any_of(todos.begin(), todos.end(),
                            [&](const Todo& each) { return !each.done && each.text == open.back().text; }))
                return;
        }
    }
    notes.appendTodo(todo.text, todo.day, todo.at, TimeZone::current());
}

void storeMomentNote(const std::shared_ptr<AppDatabase>& database, const UserWrite::MomentNote& note)
{
    ScreenshotStore store(database);
    std::optional<std::int64_t> id = note.screenshotId;
    if (!id && note.moment)
        id = store.idOf(note.moment->shot.takenAt, note.moment->shot.path);
    if (id)
        store.updateNoteOnce(*id, note.note);
}

} // namespace

std::string UserWrite::failureWork() const
{
    return std::visit(Overloaded{
                          [](const TodoTick&) { return "saving todo"; },
                          [](const NewTodo&) { return "adding todo"; },
                          [](const NoteDeletion&) { return "deleting note"; },
                          [](const ClipDeletion&) { return "deleting clip"; },
                          [](const MarkedMoment&) { return "storing a marked moment"; },
                          [](const MomentNote&) { return "saving note"; },
                          [](const MeetingEnd&) { return "ending meeting"; },
                          [](const MeetingTitle&) { return "saving meeting title"; },
                          [](const MeetingNotes&) { return "saving note"; },
                      },
                      what);
}

Json::Value UserWrite::toJson() const
{
    return std::visit(
        Overloaded{
            [](const TodoTick& tick) -> Json::Value {
                return {{"kind", "todoTick"},
                        {"source", tick.source.kind == TodoSource::Kind::note ? "note" : "meeting"},
                        {"sourceId", tick.source.id},
                        {"line", tick.line},
                        {"text", utf8(tick.text)},
                        {"done", tick.done},
                        {"at", instant(tick.at)}};
            },
            [](const NewTodo& todo) -> Json::Value {
                return {{"kind", "newTodo"},
                        {"text", utf8(todo.text)},
                        {"dayStart", instant(todo.day.start)},
                        {"dayEnd", instant(todo.day.end)},
                        {"at", instant(todo.at)}};
            },
            [](const NoteDeletion& deletion) -> Json::Value {
                return {{"kind", "noteDeletion"}, {"noteId", deletion.id}, {"createdAt", instant(deletion.createdAt)}};
            },
            [](const ClipDeletion& deletion) -> Json::Value {
                return {{"kind", "clipDeletion"},
                        {"clipId", deletion.id},
                        {"firstClippedAt", instant(deletion.firstClippedAt)}};
            },
            [](const MarkedMoment& moment) -> Json::Value {
                return {{"kind", "markedMoment"}, {"moment", momentJson(moment)}};
            },
            [](const MomentNote& note) -> Json::Value {
                Json::Value entry = {{"kind", "momentNote"}, {"note", optionalText(note.note)}};
                if (note.screenshotId)
                    entry["screenshotId"] = *note.screenshotId;
                if (note.moment)
                    entry["moment"] = momentJson(*note.moment);
                return entry;
            },
            [](const MeetingEnd& end) -> Json::Value {
                return {{"kind", "meetingEnd"}, {"meetingId", end.id}, {"at", instant(end.at)}};
            },
            [](const MeetingTitle& title) -> Json::Value {
                return {{"kind", "meetingTitle"}, {"meetingId", title.id}, {"to", title.to}, {"ifCurrent", title.ifCurrent}};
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
            const std::int64_t id = entry.at("sourceId").get<std::int64_t>();
            return UserWrite{TodoTick{source == "note" ? TodoSource::note(id) : TodoSource::meeting(id),
                                      entry.at("line").get<std::int32_t>(), utf16Of(entry, "text"),
                                      entry.at("done").get<bool>(), instantOf(entry, "at")}};
        }
        if (kind == "newTodo")
            return UserWrite{NewTodo{utf16Of(entry, "text"), {instantOf(entry, "dayStart"), instantOf(entry, "dayEnd")},
                                     instantOf(entry, "at")}};
        if (kind == "noteDeletion")
            return UserWrite{NoteDeletion{entry.at("noteId").get<std::int64_t>(), instantOf(entry, "createdAt")}};
        if (kind == "clipDeletion")
            return UserWrite{ClipDeletion{entry.at("clipId").get<std::int64_t>(), instantOf(entry, "firstClippedAt")}};
        if (kind == "markedMoment")
            return UserWrite{momentOf(entry.at("moment"))};
        if (kind == "momentNote") {
            MomentNote note{std::nullopt, std::nullopt, optionalTextOf(entry, "note")};
            if (const auto id = entry.find("screenshotId"); id != entry.end())
                note.screenshotId = id->get<std::int64_t>();
            if (const auto moment = entry.find("moment"); moment != entry.end())
                note.moment = momentOf(*moment);
            if (!note.screenshotId && !note.moment)
                return std::nullopt;
            return UserWrite{note};
        }
        if (kind == "meetingEnd")
            return UserWrite{MeetingEnd{entry.at("meetingId").get<std::int64_t>(), instantOf(entry, "at")}};
        if (kind == "meetingTitle")
            return UserWrite{MeetingTitle{entry.at("meetingId").get<std::int64_t>(), entry.at("to").get<std::string>(),
                                          entry.at("ifCurrent").get<std::string>()}};
        if (kind == "meetingNotes")
            return UserWrite{MeetingNotes{entry.at("meetingId").get<std::int64_t>(), instantOf(entry, "startedAt"),
                                          entry.at("title").get<std::string>(), entry.at("notes").get<std::string>()}};
    } catch (const Json::Value::exception&) {
        // A field missing or of another type: not a record of ours.
    }
    return std::nullopt;
}

void UserWrite::store(const std::shared_ptr<AppDatabase>& database, bool again) const
{
    std::visit(Overloaded{
                   [&](const TodoTick& tick) { storeTick(database, tick, again); },
                   [&](const NewTodo& todo) { storeNewTodo(database, todo, again); },
                   [&](const NoteDeletion& deletion) {
                       NoteStore notes(database);
                       const auto note = notes.get(deletion.id);
                       if (note && epochMillis(note->createdAt) == epochMillis(deletion.createdAt))
                           notes.remove(deletion.id);
                   },
                   [&](const ClipDeletion& deletion) {
                       ClipStore clips(database);
                       const auto clip = clips.clip(deletion.id, PrivateRules());
                       if (clip && epochMillis(clip->firstClippedAt) == epochMillis(deletion.firstClippedAt))
                           clips.remove(deletion.id);
                   },
                   [&](const MarkedMoment& moment) { ScreenshotStore(database).insertOnce(moment.shot); },
                   [&](const MomentNote& note) { storeMomentNote(database, note); },
                   [&](const MeetingEnd& end) {
                       MeetingStore meetings(database);
                       if (meetings.get(end.id))
                           meetings.end(end.id, end.at);
                   },
                   [&](const MeetingTitle& title) { MeetingStore(database).updateTitle(title.id, title.to, title.ifCurrent); },
                   [&](const MeetingNotes& notes) {
                       MeetingStore meetings(database);
                       const auto meeting = meetings.get(notes.id);
                       if (meeting && epochMillis(meeting->startedAt) == epochMillis(notes.startedAt))
                           meetings.update(notes.id, notes.title, notes.notes);
                   },
               },
               what);
}

} // namespace quillmere
