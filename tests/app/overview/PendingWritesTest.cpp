#include "app/overview/PendingWrites.h"

#include "core/notes/TodoParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quillmere::test {
namespace {

using ::testing::ElementsAre;

Instant at(int hours, int minutes = 0)
{
    return instantFromEpochMillis(1741748400000) + Seconds(hours * 3600 + minutes * 60); // 2025-03-12 04:00 +01:00
}

const InstantRange today{at(0), at(24)};
const InstantRange tomorrow{at(24), at(48)};

WrittenNote note(std::int64_t id, Instant createdAt, std::u16string title, std::u16string body)
{
    return WrittenNote{.id = id, .createdAt = createdAt, .updatedAt = createdAt, .tzOffset = 3600,
                       .title = std::move(title), .body = std::move(body)};
}

PendingWrites::Write newTodo(std::u16string text, InstantRange day = today)
{
    return PendingWrites::NewTodo{std::move(text), day, at(18)};
}

PendingWrites::Write tick(TodoSource source, std::int32_t line, std::u16string text, bool done)
{
    return PendingWrites::Tick{source, line, std::move(text), done};
}

PendingWrites::Write deletion(const WrittenNote& deleted)
{
    return PendingWrites::NoteDeletion{deleted.id, deleted.createdAt};
}

PendingWrites::Write text(const WrittenNote& kept, std::u16string body)
{
    return PendingWrites::NoteText{kept.id, kept.createdAt, kept.title, std::move(body)};
}

PendingWrites writes(const std::vector<PendingWrites::Write>& made)
{
    PendingWrites pending;
    for (const PendingWrites::Write& write : made)
        pending.add(write);
    return pending;
}

std::vector<std::u16string> texts(const TodoGroup& group)
{
    std::vector<std::u16string> found;
    for (const Todo& todo : group.todos)
        found.push_back(std::u16string(todo.done ? u"x " : u"  ") + todo.text);
    return found;
}

const WrittenNote todos = note(4, at(9), u"Todos", u"- [ ] Call Anna\n");
const WrittenNote laterTodos = note(9, at(15), u"Todos", u"");
const WrittenNote plan = note(2, at(8), u"Plan", u"- [ ] Ship it");

TEST(PendingWritesTest, aNoteOpensAsTheWritesOnTheirWayLeaveIt)
{
    struct Case {
        const char* what;
        WrittenNote opened;
        std::vector<WrittenNote> todoNotes; // as stored
        std::vector<PendingWrites::Write> made;
        std::optional<std::u16string> body; // none: the note is gone
    };
    const std::vector<WrittenNote> one{todos};
    const std::vector<WrittenNote> two{todos, laterTodos};
    const Case cases[] = {
        {"nothing on its way", todos, one, {}, todos.body},
        {"a new todo of its day", todos, one, {newTodo(u"Buy milk")}, u"- [ ] Call Anna\n- [ ] Buy milk"},
        {"two, in order", todos, one, {newTodo(u"Buy milk"), newTodo(u" Pay rent ")},
         u"- [ ] Call Anna\n- [ ] Buy milk\n- [ ] Pay rent"},
        {"a new todo of another day", todos, one, {newTodo(u"Buy milk", tomorrow)}, todos.body},
        {"a new todo that goes to a later Todos note", todos, two, {newTodo(u"Buy milk")}, todos.body},
        {"a new todo after the later Todos note's deletion", todos, two, {deletion(laterTodos), newTodo(u"Buy milk")},
         u"- [ ] Call Anna\n- [ ] Buy milk"},
        {"its tick, then a new todo", todos, one,
         {tick(TodoSource::note(4), 0, u"Call Anna", false), newTodo(u"Buy milk")}, u"- [x] Call Anna\n- [ ] Buy milk"},
        {"a tick of a meeting of its id", todos, one, {tick(TodoSource::meeting(4), 0, u"Call Anna", false)}, todos.body},
        {"a tick of another note", plan, one, {tick(TodoSource::note(4), 0, u"Call Anna", false)}, plan.body},
        {"its own tick", plan, one, {tick(TodoSource::note(2), 0, u"Ship it", false)}, u"- [x] Ship it"},
        {"a new todo, beside a note not named Todos", plan, one, {newTodo(u"Buy milk")}, plan.body},
        {"its deletion", plan, one, {deletion(plan)}, std::nullopt},
        {"the deletion of an earlier note of its id", plan, one, {deletion(note(2, at(7), u"Plan", u""))}, plan.body},
        {"its text", plan, one, {text(plan, u"- [ ] Ship it today")}, u"- [ ] Ship it today"},
        {"the text of an earlier note of its id", plan, one, {text(note(2, at(7), u"Plan", u""), u"Older")}, plan.body},
        {"its tick, then its text", plan, one, {tick(TodoSource::note(2), 0, u"Ship it", false), text(plan, u"- [ ] Ship")},
         u"- [ ] Ship"},
        {"its text, then its tick", plan, one, {text(plan, u"- [ ] Ship"), tick(TodoSource::note(2), 0, u"Ship", false)},
         u"- [x] Ship"},
        {"a Todos note's text, then a new todo", todos, one, {text(todos, u"- [ ] Call Bob"), newTodo(u"Buy milk")},
         u"- [ ] Call Bob\n- [ ] Buy milk"},
    };
    for (const Case& each : cases) {
        const auto opened = writes(each.made).applied(each.opened, each.todoNotes);
        EXPECT_EQ(opened ? std::optional(opened->body) : std::nullopt, each.body) << each.what;
    }
}

TEST(PendingWritesTest, aMeetingOpensAsItsTicksAndFoundTitlesOnTheirWayLeaveIt)
{
    const Meeting stored{.id = 7, .startedAt = at(11), .title = "Teams meeting 11:00",
                         .notes = "- [ ] Send notes\n- [x] Book room"};
    const auto title = [](std::int64_t id, std::string to, std::string ifCurrent) {
        return PendingWrites::MeetingTitle{id, std::move(to), std::move(ifCurrent)};
    };
    struct Case {
        const char* what;
        std::vector<PendingWrites::Write> made;
        std::string title;
        std::string notes;
    };
    const Case cases[] = {
        {"nothing on its way", {}, stored.title, stored.notes},
        {"its ticks, in order",
         {tick(TodoSource::meeting(7), 0, u"Send notes", false), tick(TodoSource::meeting(7), 1, u"Book room", true)},
         stored.title, "- [x] Send notes\n- [ ] Book room"},
        {"a tick made twice", {tick(TodoSource::meeting(7), 0, u"Send notes", false),
                               tick(TodoSource::meeting(7), 0, u"Send notes", true)}, stored.title, stored.notes},
        {"a tick of a note of its id", {tick(TodoSource::note(7), 0, u"Send notes", false)}, stored.title, stored.notes},
        {"a tick of another meeting", {tick(TodoSource::meeting(8), 0, u"Send notes", false)}, stored.title, stored.notes},
        {"a tick its notes have outdated", {tick(TodoSource::meeting(7), 0, u"Send the notes", false)}, stored.title,
         stored.notes},
        {"its found title", {title(7, "Design review", "Teams meeting 11:00")}, "Design review", stored.notes},
        {"a found title over a title typed", {title(7, "Design review", "Teams meeting 10:00")}, stored.title,
         stored.notes},
        {"the title of another meeting", {title(8, "Design review", "Teams meeting 11:00")}, stored.title, stored.notes},
        {"its title and notes", {PendingWrites::MeetingNotes{7, at(11), "Design review", "- [ ] Send notes today"}},
         "Design review", "- [ ] Send notes today"},
        {"its notes, then a tick", {PendingWrites::MeetingNotes{7, at(11), "Sync", "- [ ] Call Bob"},
                                    tick(TodoSource::meeting(7), 0, u"Call Bob", false)}, "Sync", "- [x] Call Bob"},
        {"the notes of an earlier meeting of its id", {PendingWrites::MeetingNotes{7, at(10), "Sync", "Older"}},
         stored.title, stored.notes},
    };
    for (const Case& each : cases) {
        const Meeting opened = writes(each.made).applied(stored);
        EXPECT_EQ(opened.title, each.title) << each.what;
        EXPECT_EQ(opened.notes, each.notes) << each.what;
        EXPECT_EQ(opened.startedAt, stored.startedAt) << each.what;
    }
}

TEST(PendingWritesTest, aNewTodoWithoutItsNoteShowsInANoteStillToBeMade)
{
    const PendingWrites pending = writes({newTodo(u"Buy milk"), newTodo(u"Pay rent")});
    const TodoList list =
        pending.applied(TodoList({TodoGroup{TodoSource::note(2), u"Plan", at(8), 3600, TodoParser::todos(u"- [ ] Ship it")}}),
                        {}, TimeZone::fixed(7200));
    ASSERT_EQ(list.groups().size(), 2u);
    const TodoGroup& made = list.groups().front(); // the newest first
    EXPECT_EQ(made.source, TodoSource::note(0));
    EXPECT_EQ(made.title, u"Todos");
    EXPECT_EQ(made.time, at(18));
    EXPECT_EQ(made.tzOffset, 7200);
    EXPECT_THAT(texts(made), ElementsAre(u"  Buy milk", u"  Pay rent"));
    EXPECT_EQ(list.openCount(), 3);
}

TEST(PendingWritesTest, theTodoListShowsTicksNewTodosAndDeletionsInTheirOrder)
{
    const WrittenNote emptied = note(4, at(9), u"Todos", u"nothing to do");
    const TodoList stored({
        TodoGroup{TodoSource::meeting(7), u"Sync", at(11), 3600, TodoParser::todos(u"- [ ] Send notes")},
        TodoGroup{TodoSource::note(2), u"Plan", at(8), 3600, TodoParser::todos(u"- [ ] Ship it")},
    });
    const PendingWrites pending = writes({
        tick(TodoSource::meeting(7), 0, u"Send notes", false),
        newTodo(u"Buy milk"),
        deletion(plan),
    });
    const TodoList list = pending.applied(stored, {emptied}, TimeZone::fixed(3600));
    ASSERT_EQ(list.groups().size(), 2u);
    EXPECT_EQ(list.groups()[0].source, TodoSource::meeting(7));
    EXPECT_THAT(texts(list.groups()[0]), ElementsAre(u"x Send notes"));
    // The stored Todos note held no todo: its group comes with the first.
    EXPECT_EQ(list.groups()[1].source, TodoSource::note(4));
    EXPECT_EQ(list.groups()[1].time, at(9));
    EXPECT_THAT(texts(list.groups()[1]), ElementsAre(u"  Buy milk"));
    EXPECT_EQ(list.openCount(), 1);
}

TEST(PendingWritesTest, theDayLeavesOutDeletedNotesAndClipsAndShowsTheTodosNoteWithItsNewTodo)
{
    DayData day;
    day.notes = {DayNote(2, at(8), "Plan", "- [ ] Ship it"), DayNote(4, at(9), "Todos", "- [ ] Call Anna\n"),
                 DayNote(5, at(10), "Ideas", "")};
    day.clips = {Clip::make(3, at(12), std::nullopt, 3600, "org.chromium.Chromium", "https://a.example/", "A", ""),
                 Clip::make(6, at(13), std::nullopt, 3600, "org.chromium.Chromium", "https://b.example/", "B", "")};
    const PendingWrites pending = writes({
        deletion(plan),
        PendingWrites::ClipDeletion{6, at(13)},
        PendingWrites::ClipDeletion{3, at(11)}, // a row that took the id of a clip gone before
        newTodo(u"Buy milk"),
    });
    const DayData shown = pending.applied(day, {todos});
    ASSERT_EQ(shown.notes.size(), 2u);
    EXPECT_EQ(shown.notes[0].id, 4);
    EXPECT_EQ(shown.notes[0].body, "- [ ] Call Anna\n- [ ] Buy milk");
    EXPECT_EQ(shown.notes[1].id, 5);
    ASSERT_EQ(shown.clips.size(), 1u);
    EXPECT_EQ(shown.clips[0].id, 3);
}

TEST(PendingWritesTest, theOverviewShowsANotesTextOnItsWayInPlaceOfTheStoredOne)
{
    DayData day;
    day.notes = {DayNote(2, at(8), "Plan", "- [ ] Ship it"), DayNote(5, at(10), "Ideas", "")};
    const TodoList stored({TodoGroup{TodoSource::note(2), u"Plan", at(8), 3600, TodoParser::todos(u"- [ ] Ship it")}});
    const PendingWrites pending = writes({
        tick(TodoSource::note(2), 0, u"Ship it", false), // written over by the text after it
        PendingWrites::NoteText{2, at(8), u"Release", u"- [ ] Ship it\n- [ ] Test it"},
        tick(TodoSource::note(2), 1, u"Test it", false),
        PendingWrites::NoteText{5, at(7), u"Older", u"a note of its id gone before"},
    });

    const DayData shown = pending.applied(day, {});
    ASSERT_EQ(shown.notes.size(), 2u);
    EXPECT_EQ(shown.notes[0].title, "Release");
    EXPECT_EQ(shown.notes[0].body, "- [ ] Ship it\n- [ ] Test it");
    EXPECT_EQ(shown.notes[1].title, "Ideas");
    EXPECT_EQ(shown.notes[1].body, "");
    const TodoList list = pending.applied(stored, {}, TimeZone::fixed(3600));
    ASSERT_EQ(list.groups().size(), 1u);
    EXPECT_EQ(list.groups()[0].title, u"Release");
    EXPECT_THAT(texts(list.groups()[0]), ElementsAre(u"  Ship it", u"x Test it"));
}

TEST(PendingWritesTest, tellsWhichStoredNotesAWriteOnItsWayMayStillChange)
{
    const PendingWrites pending = writes({tick(TodoSource::note(2), 0, u"Ship it", false), newTodo(u"Buy milk"),
                                          PendingWrites::NoteDeletion{5, at(10)},
                                          tick(TodoSource::meeting(8), 0, u"Send notes", false)});
    EXPECT_TRUE(pending.mayChangeNote(2, at(8), u"Plan"));
    EXPECT_TRUE(pending.mayChangeNote(4, at(9), u"Todos"));
    EXPECT_TRUE(pending.mayChangeNote(5, at(10), u"Ideas"));
    EXPECT_FALSE(pending.mayChangeNote(4, at(9), u"Todo list"));
    EXPECT_FALSE(pending.mayChangeNote(6, at(24 + 9), u"Todos")); // created the next day
    EXPECT_FALSE(pending.mayChangeNote(8, at(11), u"Sync"));
    EXPECT_TRUE(pending.deletesNote(5));
    EXPECT_FALSE(pending.deletesNote(2));
    const PendingWrites kept = writes({PendingWrites::NoteText{7, at(11), u"Notes", u"typed"}});
    EXPECT_TRUE(kept.mayChangeNote(7, at(11), u"Notes"));
    EXPECT_FALSE(kept.mayChangeNote(7, at(12), u"Notes")); // a later note that took its id
}

TEST(PendingWritesTest, tellsWhichMeetingsAWriteOnItsWayMayStillChange)
{
    const PendingWrites pending = writes({tick(TodoSource::meeting(8), 0, u"Send notes", false),
                                          tick(TodoSource::note(3), 0, u"Ship it", false), newTodo(u"Buy milk"),
                                          PendingWrites::MeetingTitle{9, "Design review", "Teams meeting 11:00"}});
    EXPECT_TRUE(pending.mayChangeMeeting(8));
    EXPECT_TRUE(pending.mayChangeMeeting(9));
    EXPECT_FALSE(pending.mayChangeMeeting(3)); // a note of that id
    EXPECT_FALSE(pending.mayChangeMeeting(4));
    EXPECT_FALSE(writes({}).mayChangeMeeting(8));
    EXPECT_TRUE(writes({PendingWrites::MeetingNotes{4, at(11), "Sync", "typed"}}).mayChangeMeeting(4));
}

} // namespace
} // namespace quillmere::test
