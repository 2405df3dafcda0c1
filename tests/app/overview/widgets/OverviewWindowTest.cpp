#include "app/overview/AppTotalsView.h"
#include "app/overview/DetailListView.h"
#include "app/overview/NoteEditor.h"
#include "app/overview/OverviewSidebar.h"
#include "app/overview/TimelineChart.h"
#include "tests/app/overview/widgets/OverviewWidgetFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

namespace quillmere::test {
namespace {

using Content = OverviewPage::Content;

class OverviewWindowTest : public OverviewWidgetFixture {
protected:
    void showWindow()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        settle();
    }

    void press(QKeySequence keys)
    {
        QTest::keySequence(window.get(), keys);
        settle();
    }
};

TEST_F(OverviewWindowTest, showsTheBusyDayWithItsTitlesAndPages)
{
    makeWindow();
    showWindow();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(model->isVisible());
    EXPECT_EQ(window->windowTitle(), "Daily Overview");
    EXPECT_GE(window->minimumWidth(), 960);
    EXPECT_GE(window->minimumHeight(), 600);
    EXPECT_EQ(window->titleText(), "Wednesday, 12 March");
    EXPECT_EQ(window->subtitleText().toStdString(), fixtureDay().rangeText());
    EXPECT_EQ(window->pickerSegments(), (QStringList{"Summary", "Activity", "Apps"}));
    EXPECT_EQ(window->pickerTitle(), "View");
    EXPECT_EQ(window->content(), Content::summary);

    model->setView(OverviewModel::DayView::activity);
    settle();
    EXPECT_EQ(window->content(), Content::activity);
    EXPECT_TRUE(window->timeline()->isVisible());
    ASSERT_TRUE(window->timeline()->layout());
    EXPECT_FALSE(window->timeline()->layout()->segments().empty());
    ASSERT_TRUE(window->detailList()->entries());
    EXPECT_EQ(window->detailList()->entries()->entries().size(),
              model->aggregator()->merged().size() + model->data()->screenshots.size() + model->visibleNotes().size()
                  + model->data()->meetings.size());

    model->setView(OverviewModel::DayView::apps);
    settle();
    EXPECT_EQ(window->content(), Content::apps);
    EXPECT_TRUE(window->appTotals()->isVisible());
}

TEST_F(OverviewWindowTest, ctrlWClosesTheWindowAsItsCloseButtonDoes)
{
    makeWindow();
    showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    press(QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closed, 1);
}

struct DayCase {
    const char* name;
    int daysBack;
    bool breakSpans;
    Content content;
    std::string unavailableTitle;
    bool todayEnabled;
    bool nextEnabled;
};

class OverviewWindowDayTest : public OverviewWindowTest, public testing::WithParamInterface<DayCase> {};

TEST_P(OverviewWindowDayTest, showsTheDaysStateWithMatchingCommands)
{
    const DayCase& day = GetParam();
    makeWindow();
    showWindow();
    model->setView(OverviewModel::DayView::activity);
    if (day.breakSpans)
        hideTable("focus_spans");
    model->show(fixtureDay().adding(-day.daysBack));
    settle();

    EXPECT_EQ(window->content(), day.content);
    EXPECT_EQ(window->unavailableTitle().toStdString(), day.unavailableTitle);
    EXPECT_EQ(window->todayAction()->isEnabled(), day.todayEnabled);
    EXPECT_EQ(window->sidebar()->todayButton()->isEnabled(), day.todayEnabled);
    EXPECT_EQ(window->nextDayAction()->isEnabled(), day.nextEnabled);
    EXPECT_EQ(window->sidebar()->nextDayButton()->isEnabled(), day.nextEnabled);
    EXPECT_TRUE(window->previousDayAction()->isEnabled());
    EXPECT_TRUE(window->sidebar()->previousDayButton()->isEnabled());
    if (day.content == Content::empty) {
        EXPECT_EQ(window->unavailableDescription(), "Nothing was tracked on Tue 11 Mar 2025.");
    }
    if (day.content == Content::failure) {
        EXPECT_FALSE(window->unavailableDescription().isEmpty());
        EXPECT_EQ(window->unavailableDescription().toStdString(), *model->loadError());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Days, OverviewWindowDayTest,
    testing::Values(DayCase{"busyToday", 0, false, Content::activity, "", false, false},
                    DayCase{"emptyDay", 1, false, Content::empty, "No activity recorded", true, true},
                    DayCase{"failedLoad", 0, true, Content::failure, "Could not load the day", false, false},
                    DayCase{"failedLoadOfAnotherDay", 1, true, Content::failure, "Could not load the day", true, true}),
    [](const testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

TEST_F(OverviewWindowTest, aFailedLoadShowsNoneOfTheDaysRecordsUntilTheNextSuccessfulOne)
{
    makeWindow();
    showWindow();
    model->setView(OverviewModel::DayView::activity);
    hideTable("screenshots");
    model->load();
    settle();
    EXPECT_EQ(window->content(), Content::failure);
    EXPECT_FALSE(window->timeline()->isVisible());
    restoreTable("screenshots");
    model->load();
    settle();
    EXPECT_EQ(window->content(), Content::activity);
}

TEST_F(OverviewWindowTest, aWriteThatFailsToLandSaysNotSavedUntilItLands)
{
    makeWindow();
    showWindow();
    EXPECT_EQ(window->unsavedText(), "");
    const std::uint64_t deletion = host->writesOnTheirWay.add(PendingWrites::ClipDeletion{2, at(17, 10)});
    host->unsaved = "database or disk is full";
    model->pendingWritesChanged();
    EXPECT_EQ(window->unsavedText(), "Not saved: database or disk is full");
    host->writesOnTheirWay.landed(deletion);
    host->unsaved.reset();
    model->pendingWritesChanged();
    EXPECT_EQ(window->unsavedText(), "");
}

// Shown, short or long, the line of a write not saved moves nothing the person may be about to click:
// the toolbar's controls and the pages stand where they stood. It stays one line inside the window.
TEST_F(OverviewWindowTest, aNotSavedLineMovesNothingAtTheSmallestWidthOrAtALaptopsWidth)
{
    makeWindow();
    showWindow();
    const auto places = [this] {
        std::vector<QRect> shown;
        for (const char* name : {"picker", "inspectorToggle", "searchField"}) {
            const auto* control = window->findChild<QWidget*>(name);
            shown.emplace_back(control->mapTo(window.get(), QPoint()), control->size());
        }
        shown.emplace_back(window->centralWidget()->geometry());
        return shown;
    };
    const std::string long_ = "the tick of 'Call Bob' in the note 'Calls', set aside in "
                              "/home/ada/.local/share/quillmere/unsaved-notes.json.unreadable: the disk is on fire";
    for (const bool todos : {false, true}) {
        if (todos)
            model->showTodos();
        for (const int width : {window->minimumWidth(), 1366}) {
            SCOPED_TRACE(std::to_string(width) + (todos ? " todos" : " day"));
            window->resize(width, 768);
            host->unsaved.reset();
            model->pendingWritesChanged();
            settle();
            const auto before = places();
            for (const std::string& told : {std::string("disk I/O error"), long_}) {
                host->unsaved = told;
                model->pendingWritesChanged();
                settle();
                EXPECT_EQ(places(), before) << told;
                const auto* line = window->findChild<QLabel*>("unsavedWrite");
                EXPECT_TRUE(line->isVisible());
                EXPECT_FALSE(line->text().contains('\n')) << line->text().toStdString();
                EXPECT_TRUE(line->text().startsWith("Not saved: ")) << line->text().toStdString();
                EXPECT_LE(line->mapTo(window.get(), QPoint(line->width(), 0)).x(), width);
            }
            EXPECT_EQ(window->unsavedText().toStdString(), "Not saved: " + long_);
        }
    }
}

TEST_F(OverviewWindowTest, movesBetweenDaysWithTheKeyboard)
{
    makeWindow();
    showWindow();
    press(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    EXPECT_EQ(model->day(), fixtureDay().previous());
    press(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    EXPECT_EQ(model->day(), fixtureDay().adding(-2));
    press(QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    EXPECT_EQ(model->day(), fixtureDay().previous());
    press(QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_EQ(model->day(), fixtureDay());
    // Tomorrow has not begun.
    press(QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    EXPECT_EQ(model->day(), fixtureDay());
}

TEST_F(OverviewWindowTest, picksThePageWithTheKeyboardAndThePicker)
{
    makeWindow();
    showWindow();
    press(QKeySequence(Qt::CTRL | Qt::Key_3));
    EXPECT_EQ(model->view(), OverviewModel::DayView::apps);
    EXPECT_EQ(window->content(), Content::apps);
    press(QKeySequence(Qt::CTRL | Qt::Key_2));
    EXPECT_EQ(window->content(), Content::activity);
    auto* summary = window->findChild<QWidget*>("picker")->findChildren<QToolButton*>().front();
    summary->click();
    EXPECT_EQ(model->view(), OverviewModel::DayView::summary);
}

TEST_F(OverviewWindowTest, theViewMenuChecksThePageInFrontAndTheMenuBarOpensTheSettings)
{
    makeWindow();
    showWindow();
    const auto checked = [&] {
        std::vector<QString> titles;
        for (QAction* page : window->pageActions())
            if (page->isChecked())
                titles.push_back(page->text());
        return titles;
    };
    model->setView(OverviewModel::DayView::activity);
    EXPECT_EQ(checked(), std::vector<QString>{"Activity"});
    press(QKeySequence(Qt::CTRL | Qt::Key_3));
    EXPECT_EQ(checked(), std::vector<QString>{"Apps"});
    // Choosing the page in front again keeps it.
    window->pageActions()[2]->trigger();
    EXPECT_EQ(checked(), std::vector<QString>{"Apps"});
    EXPECT_EQ(model->view(), OverviewModel::DayView::apps);

    EXPECT_EQ(window->settingsAction()->text(), "Settings…");
    press(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(settingsOpened, 1);

    // The tray menu shows no keys, so the quit key acts here.
    EXPECT_EQ(window->quitAction()->text(), "Quit");
    press(QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(quitsAsked, 1);
}

TEST_F(OverviewWindowTest, escapeClearsTheInspectorsItem)
{
    makeWindow();
    showWindow();
    model->setSelection(OverviewSelection::meeting(1));
    press(QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(model->selection());
    press(QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(model->selection());
}

TEST_F(OverviewWindowTest, escapeInAnOpenNoteEditorClosesItAndKeepsTheSelection)
{
    makeWindow();
    showWindow();
    model->setView(OverviewModel::DayView::activity);
    settle();
    auto* editor = window->detailList()->row("shot-7")->findChild<NoteEditor*>();
    ASSERT_NE(editor, nullptr);
    model->setSelection(OverviewSelection::screenshot(7));
    editor->edit();
    editor->field()->setFocus();
    QTest::keyClick(editor->field(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(model->selection(), OverviewSelection::screenshot(7));
}

TEST_F(OverviewWindowTest, theToggleHidesAndShowsTheInspectorAndKeepsTheChoice)
{
    makeWindow();
    showWindow();
    EXPECT_TRUE(window->inspector()->isVisible());
    EXPECT_EQ(window->inspectorToggle()->text(), "Hide Inspector");
    window->inspectorToggle()->click();
    EXPECT_FALSE(window->inspector()->isVisible());
    EXPECT_EQ(window->inspectorToggle()->text(), "Show Inspector");
    EXPECT_EQ(window->inspectorToggle()->toolTip(), "Show Inspector");
    EXPECT_EQ(preferences->flag(OverviewModel::inspectorKey), false);
    press(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    EXPECT_TRUE(window->inspector()->isVisible());
}

TEST_F(OverviewWindowTest, theTodoListHasItsOwnTitleAndFilterPicker)
{
    makeWindow();
    showWindow();
    window->sidebar()->todosButton()->click();
    settle();
    EXPECT_TRUE(model->showsTodos());
    EXPECT_EQ(window->content(), Content::todos);
    EXPECT_EQ(window->titleText(), "Todos");
    EXPECT_EQ(window->subtitleText(), "");
    EXPECT_EQ(window->pickerTitle(), "Show");
    EXPECT_EQ(window->pickerSegments(), (QStringList{"Open", "Done", "All"}));
    EXPECT_EQ(window->sidebar()->selection(), "todos");
    window->findChild<QWidget*>("picker")->findChildren<QToolButton*>()[1]->click();
    EXPECT_EQ(model->todoFilter(), OverviewModel::TodoFilter::done);
    EXPECT_EQ(model->view(), OverviewModel::DayView::summary);
}

TEST_F(OverviewWindowTest, theSidebarHighlightsNoDayWhileASearchIsShown)
{
    makeWindow();
    showWindow();
    const std::string key = model->day().key();
    EXPECT_EQ(window->sidebar()->selection(), QString::fromStdString(key));
    model->setSearchText("plan");
    model->runSearch();
    settle();
    ASSERT_TRUE(model->isSearching());
    EXPECT_EQ(window->sidebar()->selection(), "");
    auto* cell = window->sidebar()->findChild<QWidget*>(QString::fromStdString("day-" + key));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->property("shown").toBool());
    model->endSearch(true);
    settle();
    EXPECT_TRUE(window->sidebar()->findChild<QWidget*>(QString::fromStdString("day-" + key))->property("shown").toBool());
}

// A year of todos takes longer to lay out than the rest of the window.
TEST_F(OverviewWindowTest, laysOutTheTodoListOnlyOnceTheTodosAreFirstShown)
{
    makeWindow();
    showWindow();
    EXPECT_EQ(window->findChild<QWidget*>("todosPage"), nullptr);
    window->sidebar()->todosButton()->click();
    settle();
    const auto* todos = window->findChild<QWidget*>("todosPage");
    ASSERT_NE(todos, nullptr);
    EXPECT_TRUE(todos->isVisible());
    window->sidebar()->todosButton()->click();
    settle();
    EXPECT_EQ(window->findChildren<QWidget*>("todosPage").size(), 1);
}

TEST_F(OverviewWindowTest, closingStopsTheRefreshAndReopeningReloadsAtOnce)
{
    makeWindow();
    showWindow();
    EXPECT_TRUE(model->isRefreshing());
    window->close();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(model->isVisible());
    EXPECT_FALSE(model->isRefreshing());
    addSpan(at(17, 40), at(17, 50));
    showWindow();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(model->data()->spans.size(), 13u);
}

TEST_F(OverviewWindowTest, withoutTheApplicationShowsTheLoadingState)
{
    makeWindow(false);
    showWindow();
    EXPECT_EQ(window->content(), Content::loading);
}

TEST_F(OverviewWindowTest, theCalendarShowsTheClickedDayAndNeverAFutureOne)
{
    makeWindow();
    showWindow();
    auto* monday = window->sidebar()->findChild<QPushButton*>("day-2025-03-10");
    ASSERT_NE(monday, nullptr);
    EXPECT_TRUE(monday->property("activity").toBool() == model->activityDays().contains("2025-03-10"));
    monday->click();
    settle();
    EXPECT_EQ(model->day(), fixtureDay().adding(-2));
    EXPECT_TRUE(window->sidebar()->findChild<QPushButton*>("day-2025-03-10")->property("shown").toBool());
    auto* friday = window->sidebar()->findChild<QPushButton*>("day-2025-03-14");
    ASSERT_NE(friday, nullptr);
    EXPECT_FALSE(friday->isEnabled());
    EXPECT_TRUE(window->sidebar()->findChild<QPushButton*>("day-2025-03-12")->property("today").toBool());
}

} // namespace
} // namespace quillmere::test
