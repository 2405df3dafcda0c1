#include "app/overview/OverviewPage.h"
#include "core/base/TimeZone.h"
#include "core/notes/NoteStore.h"
#include "core/notes/Utf16.h"
#include "tests/app/overview/OverviewModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillmere::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// The overview over the fixture day while the person's writes wait for the database: what it shows is
// the store with them applied.
class OverviewPendingWritesTest : public OverviewModelFixture {
protected:
    void SetUp() override
    {
        OverviewModelFixture::SetUp();
        makeModel();
        model->select(fixtureDay());
    }

    static InstantRange dayRange() { return {fixtureDay().start(), fixtureDay().end()}; }

    std::uint64_t onItsWay(PendingWrites::Write write) { return host->writesOnTheirWay.add(std::move(write)); }

    // The reload the application's data version asks for.
    void reload()
    {
        ++host->version;
        model->load();
    }

    // The day's todo groups as "title: todo, todo".
    std::vector<std::string> dayTodos() const
    {
        std::vector<std::string> shown;
        for (const TodoGroup& group : model->todoList().groups(dayRange())) {
            std::u16string line = group.title + u":";
            for (const Todo& todo : group.todos)
                line += u" " + todo.text;
            shown.push_back(Utf16::toUtf8(line));
        }
        return shown;
    }

    DayNote shownNote(const std::string& title) const
    {
        const auto notes = model->visibleNotes();
        const auto found = std::find_if(notes.begin(), notes.end(), [&](const DayNote& note) { return note.title == title; });
        EXPECT_NE(found, notes.end()) << title;
        return found == notes.end() ? DayNote() : *found;
    }
};

TEST_F(OverviewPendingWritesTest, aNewTodoOnItsWayShowsInTheTodoListAndItsDayAtOnce)
{
    const int open = model->todoList().openCount();
    onItsWay(PendingWrites::NewTodo{u"Buy milk", dayRange(), at(17, 50)});
    reload();
    // The day has no Todos note yet: it shows as the note the todo will make.
    EXPECT_THAT(dayTodos(), ElementsAre("Standup notes: write tests", "Todos: Buy milk"));
    EXPECT_EQ(model->todoList().openCount(), open + 1);
    EXPECT_EQ(model->todoList().groups().front().source, TodoSource::note(0));
}

TEST_F(OverviewPendingWritesTest, aNewTodoOnItsWayShowsInTheDaysTodosNote)
{
    NoteStore(host->db).insert(at(9, 0), u"Todos", u"- [ ] Call Anna", std::nullopt, calendar());
    reload();
    onItsWay(PendingWrites::NewTodo{u"Buy milk", dayRange(), at(17, 50)});
    reload();
    EXPECT_THAT(dayTodos(), ElementsAre("Todos: Call Anna Buy milk", "Standup notes: write tests"));
    EXPECT_EQ(shownNote("Todos").body, "- [ ] Call Anna\n- [ ] Buy milk");
}

TEST_F(OverviewPendingWritesTest, aNoteAndAClipWhoseDeletionIsOnItsWayLeaveTheListsAndCannotBeSelected)
{
    const DayNote standup = shownNote("Standup notes");
    ASSERT_EQ(model->clips().size(), 2u);
    const Clip recipes = model->clips().back();
    model->setSelection(OverviewSelection::note(standup.id));
    onItsWay(PendingWrites::NoteDeletion{standup.id, standup.createdAt});
    onItsWay(PendingWrites::ClipDeletion{recipes.id, recipes.firstClippedAt});
    reload();

    std::vector<std::string> titles;
    for (const DayNote& note : model->visibleNotes())
        titles.push_back(note.title);
    EXPECT_THAT(titles, ElementsAre("Follow-up", "Groceries"));
    ASSERT_EQ(model->clips().size(), 1u);
    EXPECT_NE(model->clips().front().id, recipes.id);
    EXPECT_THAT(dayTodos(), Not(Contains("Standup notes: write tests")));
    EXPECT_EQ(model->selection(), std::nullopt);
    model->setSelection(OverviewSelection::note(standup.id));
    EXPECT_EQ(model->selection(), std::nullopt);
    model->setSelection(OverviewSelection::clip(recipes.id));
    EXPECT_EQ(model->selection(), std::nullopt);
}

TEST_F(OverviewPendingWritesTest, aFailedWriteShowsNotSavedUntilItLands)
{
    const auto told = count(&OverviewModel::unsavedWriteChanged);
    const std::uint64_t todo = onItsWay(PendingWrites::NewTodo{u"Buy milk", dayRange(), at(17, 50)});
    host->unsaved = "disk I/O error";
    model->pendingWritesChanged();
    EXPECT_EQ(OverviewPage::unsavedText(*model), "Not saved: disk I/O error");
    // Tried again and failed the same way: nothing changes.
    model->pendingWritesChanged();

    host->writesOnTheirWay.landed(todo);
    host->unsaved.reset();
    model->pendingWritesChanged();
    EXPECT_EQ(OverviewPage::unsavedText(*model), "");
    EXPECT_EQ(*told, 2);
}

} // namespace
} // namespace quillmere::test
