#include "app/details/TodosView.h"
#include "tests/app/details/DetailsFixture.h"
#include "tests/app/details/WidgetTexts.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace quillmere::test {
namespace {

using ::testing::ElementsAre;
using Filter = OverviewModel::TodoFilter;

// Adds a note from 9:05 with three open and two done todos, and an untitled meeting note of last year.
class TodosViewTest : public DetailsFixture {
protected:
    void SetUp() override
    {
        DetailsFixture::SetUp();
        execute(*host->db, "INSERT INTO notes (created_at, updated_at, tz_offset, title, body) VALUES (" +
                               std::to_string(epochMillis(at(9, 5))) + ", " + std::to_string(epochMillis(at(9, 5))) +
                               ", 3600, ' ', '- [ ] one\n- [x] two\n- [ ] three\n- [X] four\n- [ ] five\n')");
        const Instant lastYear = at(9, 0) - Seconds(86400 * 366);
        execute(*host->db, "INSERT INTO meetings (started_at, ended_at, last_seen_at, tz_offset, title, notes) VALUES (" +
                               std::to_string(epochMillis(lastYear)) + ", " +
                               std::to_string(epochMillis(lastYear + Seconds(600))) + ", " +
                               std::to_string(epochMillis(lastYear + Seconds(600))) + ", 3600, '', '- [x] old')");
        // As after any write of the application: the todos are read again for a new data version.
        host->changed();
        model->load();
    }

    std::vector<std::string> todoTexts(const QWidget& view)
    {
        std::vector<std::string> texts;
        for (QCheckBox* box : view.findChildren<QCheckBox*>("todo"))
            texts.push_back(box->text().toStdString());
        return texts;
    }
};

TEST_F(TodosViewTest, eachFilterListsItsTodosNewestGroupFirst)
{
    TodosView view(*model);
    EXPECT_THAT(todoTexts(view), ElementsAre("write tests", "one", "three", "five"));
    model->setTodoFilter(Filter::done);
    EXPECT_THAT(todoTexts(view), ElementsAre("two", "four", "old"));
    model->setTodoFilter(Filter::all);
    EXPECT_THAT(todoTexts(view), ElementsAre("write tests", "one", "two", "three", "four", "five", "old"));
    // Ticked todos are struck through.
    for (QCheckBox* box : view.findChildren<QCheckBox*>("todo"))
        EXPECT_EQ(box->font().strikeOut(), box->isChecked()) << box->text().toStdString();
}

TEST_F(TodosViewTest, groupsAreHeadedByTitleKindAndTime)
{
    model->setTodoFilter(Filter::all);
    TodosView view(*model);
    EXPECT_TRUE(shows(view, "Untitled note"));
    EXPECT_TRUE(shows(view, "Untitled meeting"));
    EXPECT_TRUE(shows(view, "Standup notes"));
    EXPECT_TRUE(shows(view, "Note \u00b7 Today 09:05"));
    EXPECT_TRUE(shows(view, "Meeting \u00b7 Mon, 11 Mar 2024 09:00"));
    buttonNamed(view, "Untitled meeting")->click();
    EXPECT_EQ(host->openedMeetingNotes.size(), 1u);
    buttonNamed(view, "Standup notes")->click();
    EXPECT_THAT(host->openedNotes, ElementsAre(2));
}

TEST_F(TodosViewTest, anEmptyFilterSaysSoUnderTheAddField)
{
    execute(*host->db, "DELETE FROM notes");
    execute(*host->db, "UPDATE meetings SET notes = ''");
    host->changed();
    model->load();
    TodosView view(*model);
    EXPECT_TRUE(view.addField()->isVisibleTo(&view));
    EXPECT_THAT(labelNamed(view, "emptyTodos")->text().toStdString(), ::testing::EndsWith("No open todos"));
    model->setTodoFilter(Filter::done);
    EXPECT_THAT(labelNamed(view, "emptyTodos")->text().toStdString(), ::testing::EndsWith("No done todos"));
    model->setTodoFilter(Filter::all);
    EXPECT_THAT(labelNamed(view, "emptyTodos")->text().toStdString(), ::testing::EndsWith("No todos"));
}

TEST_F(TodosViewTest, tickingATodoAsksTheApplicationAndShowsTheTickAtOnce)
{
    TodosView view(*model);
    QCheckBox* box = view.findChildren<QCheckBox*>("todo").at(1);
    ASSERT_EQ(box->text(), "one");
    // A click on the text ticks too.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    ASSERT_EQ(host->toggledTodos.size(), 1u);
    EXPECT_EQ(host->toggledTodos.front().text, u"one");
    EXPECT_EQ(host->toggledTodos.front().source.kind, TodoSource::Kind::note);
    // The note's creation, as the list read it, names the note with its id.
    EXPECT_EQ(epochMillis(host->toggledTodos.front().sourceTime), epochMillis(at(9, 5)));
    // Its title as stored (a blank one here), to name the note should the tick not be saved.
    EXPECT_EQ(host->toggledTodos.front().sourceTitle, u" ");
    EXPECT_TRUE(box->isChecked());
}

TEST_F(TodosViewTest, anAddedTodoEmptiesTheFieldAndARefusedOneStays)
{
    model->setTodoFilter(Filter::done);
    TodosView view(*model);
    QLineEdit* field = view.addField();
    QTest::keyClicks(field, "buy milk");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_THAT(host->todos, ElementsAre("buy milk"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(model->todoFilter(), Filter::open);

    host->todoStored = false;
    QTest::keyClicks(field, "call Ana");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), "call Ana");
    EXPECT_TRUE(field->hasFocus() || !QApplication::focusWidget());
    QTest::keyClicks(field, "!");
    EXPECT_EQ(field->text(), "call Ana!");
}

TEST_F(TodosViewTest, theDaySectionHoldsTheDaysGroupsEarliestFirst)
{
    const DayRange& day = model->day();
    DayTodosSection section(*model, model->todoList().groups(InstantRange{day.start(), day.end()}));
    EXPECT_THAT(todoTexts(section), ElementsAre("one", "two", "three", "four", "five", "write tests"));
}

} // namespace
} // namespace quillmere::test
