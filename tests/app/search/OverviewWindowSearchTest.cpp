#include "app/details/OverviewInspector.h"
#include "app/overview/OverviewSidebar.h"
#include "app/overview/OverviewWindow.h"
#include "app/search/SearchField.h"
#include "app/voice/VoiceRecordingModel.h"
#include "tests/app/overview/OverviewSearchFixture.h"
#include "tests/app/search/OverviewWindowParts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace quillmere::test {
namespace {

using Content = OverviewPage::Content;

// The whole overview window with the real views, searching the fixture day.
class OverviewWindowSearchTest : public OverviewSearchFixture {
protected:
    void SetUp() override
    {
        OverviewSearchFixture::SetUp();
        window = std::make_unique<OverviewWindow>(*model, overviewWindowParts(*model, *host));
        window->show();
        QApplication::setActiveWindow(window.get());
        settle();
    }

    void TearDown() override
    {
        window.reset();
        OverviewSearchFixture::TearDown();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            loop.runPending();
            QApplication::processEvents();
        }
    }

    SearchField& field() const { return *window->findChild<SearchField*>(); }
    OverviewInspector& inspector() const { return *window->findChild<OverviewInspector*>(); }

    // The texts of the labels under the inspector's search totals.
    QStringList totalsTexts() const
    {
        QStringList texts;
        if (QWidget* totals = inspector().searchTotals()) {
            for (const QLabel* label : totals->findChildren<QLabel*>())
                texts << label->text();
        }
        return texts;
    }

    void pressEscapeInField()
    {
        field().setFocus();
        QTest::keyClick(&field(), Qt::Key_Escape);
        settle();
    }

    std::unique_ptr<OverviewWindow> window;
};

TEST_F(OverviewWindowSearchTest, aKeywordSearchShowsItsResultsWithTheSearchTitleAndTheHint)
{
    addBudgetNotes(2);
    ASSERT_EQ(window->content(), Content::summary);
    EXPECT_TRUE(window->showsPicker());
    EXPECT_FALSE(window->showsSearchHint());

    search("budget");
    settle();
    EXPECT_EQ(window->content(), Content::search);
    EXPECT_EQ(window->titleText(), "Search");
    EXPECT_EQ(window->subtitleText(), "all time");
    EXPECT_TRUE(window->searchResults()->isVisible());
    EXPECT_FALSE(window->showsPicker());
    EXPECT_TRUE(window->showsSearchHint());
    QStringList hint;
    for (const QLabel* label : window->searchHint()->findChildren<QLabel*>())
        hint << label->text();
    EXPECT_EQ(hint, (QStringList{"Results", QString(QChar(0x00B7)), "Esc", "back"}));

    model->endSearch(true);
    settle();
    EXPECT_EQ(window->content(), Content::summary);
    EXPECT_EQ(window->titleText(), "Wednesday, 12 March");
    EXPECT_TRUE(window->showsPicker());
    EXPECT_FALSE(window->showsSearchHint());
}

// Leaving a search, the window keeps its results until the records of the day it goes to arrive, as it
// keeps one day until the next one's arrive; the summary page is then built once, for that day, not
// first for the day being left.
TEST_F(OverviewWindowSearchTest, leavingASearchKeepsTheResultsUntilTheDaysRecordsArrive)
{
    addBudgetNotes(2);
    settle();
    auto* summary = window->findChild<QWidget*>("summaryPage");
    const QPointer<QFrame> card = summary->findChild<QFrame*>("card");
    ASSERT_TRUE(card);
    search("budget");
    settle();
    model->openHit(model->search()->results.hits.front());
    settle();
    std::deque<std::function<void()>> reads;
    model->setBackground([&reads](std::function<void()> job) { reads.push_back(std::move(job)); });

    model->endSearch(true);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->content(), Content::search);
    EXPECT_EQ(window->titleText(), "Search");
    EXPECT_FALSE(summary->isVisible());
    EXPECT_TRUE(card) << "the summary page was built for the day being left";

    ASSERT_EQ(reads.size(), 1u);
    reads.front()();
    settle();
    EXPECT_EQ(window->content(), Content::summary);
    EXPECT_EQ(window->titleText(), "Wednesday, 12 March");
    EXPECT_FALSE(card);
    EXPECT_NE(summary->findChild<QFrame*>("card"), nullptr);
}

TEST_F(OverviewWindowSearchTest, aSearchStartedFromTheTodoListShowsItsResultsAndTheHint)
{
    model->showTodos();
    settle();
    ASSERT_EQ(window->content(), Content::todos);
    search("budget");
    settle();
    EXPECT_EQ(window->content(), Content::search);
    EXPECT_EQ(window->titleText(), "Search");
    EXPECT_TRUE(window->showsSearchHint());
}

TEST_F(OverviewWindowSearchTest, aQuestionAboutOneDayHasThatDayAsItsSubtitle)
{
    configureModel();
    modelClient->script(FakeModelClient::reply(
        R"({"intent": "what", "people": [], "from": "2025-03-12", "to": "2025-03-12", "terms": ["budget"]})"));
    search("what about the budget on that Wednesday");
    ASSERT_TRUE(resumeJob());
    settle();
    ASSERT_TRUE(model->search());
    ASSERT_TRUE(model->search()->results.query.range);
    EXPECT_EQ(window->titleText(), "Search");
    EXPECT_EQ(window->subtitleText(), "Wed 12 Mar");
}

TEST_F(OverviewWindowSearchTest, escapeFirstEndsADictationThenLeavesTheSearch)
{
    addBudgetNotes(1);
    std::vector<std::pair<bool, bool>> stops;
    model->setSearchDictationControl({[&](bool keepText, bool submit) {
                                          stops.emplace_back(keepText, submit);
                                          model->endSearchDictation(std::nullopt, false);
                                      },
                                      [] {}});
    search("budget");
    settle();
    VoiceRecordingModel dictation(at(17, 0), {"en_US", "de_DE"}, loop);
    model->beginSearchDictation(&dictation);
    dictation.setTranscript({"spoken", ""});
    settle();
    const QAction* microphone = nullptr;
    for (const QAction* action : field().actions()) {
        if (action->toolTip().startsWith("Dictating"))
            microphone = action;
    }
    ASSERT_NE(microphone, nullptr);
    EXPECT_TRUE(microphone->isVisible());
    EXPECT_EQ(microphone->toolTip(), QString::fromUtf8("Dictating — Enter searches, Ctrl+D stops, Esc cancels"));
    EXPECT_EQ(field().text(), "spoken");

    pressEscapeInField();
    EXPECT_EQ(stops, (std::vector<std::pair<bool, bool>>{{false, false}}));
    EXPECT_EQ(model->searchDictation(), nullptr);
    EXPECT_FALSE(microphone->isVisible());
    EXPECT_EQ(field().text(), "budget");
    EXPECT_EQ(window->content(), Content::search);

    pressEscapeInField();
    EXPECT_FALSE(model->isSearching());
    EXPECT_EQ(window->content(), Content::summary);
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(OverviewWindowSearchTest, escapeInTheWindowLeavesASearchBeforeItClearsTheSelection)
{
    addBudgetNotes(1);
    search("budget");
    settle();
    ASSERT_FALSE(model->search()->results.hits.empty());
    model->openHit(model->search()->results.hits.front());
    settle();
    ASSERT_TRUE(model->selection());

    window->sidebar()->setFocus();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(model->isSearching());

    model->setSelection(OverviewSelection::summary());
    settle();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(model->selection());
}

TEST_F(OverviewWindowSearchTest, theInspectorCountsTheSearchWhileNothingIsSelected)
{
    addBudgetNotes(3);
    ASSERT_EQ(inspector().searchTotals(), nullptr);
    ASSERT_NE(inspector().detail(), nullptr); // the day's totals

    search("budget");
    settle();
    EXPECT_EQ(inspector().detail(), nullptr);
    ASSERT_NE(inspector().searchTotals(), nullptr);
    EXPECT_THAT(totalsTexts(), ::testing::IsSupersetOf({QString("3 hits"), QString("1 day")}));
    EXPECT_EQ(inspector().showInDayButton(), nullptr);

    model->endSearch(true);
    settle();
    EXPECT_EQ(inspector().searchTotals(), nullptr);
    EXPECT_NE(inspector().detail(), nullptr);
}

TEST_F(OverviewWindowSearchTest, theInspectorCountsTheSearchEvenWithoutALoadedDay)
{
    addBudgetNotes(1);
    hideTable("focus_spans");
    model->load();
    settle();
    ASSERT_TRUE(model->loadError());
    search("budget");
    settle();
    ASSERT_NE(inspector().searchTotals(), nullptr);
    EXPECT_THAT(totalsTexts(), ::testing::Contains(QString("1 hit")));
    restoreTable("focus_spans");
}

TEST_F(OverviewWindowSearchTest, aSelectedHitShowsItsDetailWithShowInDayWhichLeavesTheSearch)
{
    const auto ids = addBudgetNotes(2);
    search("budget");
    settle();
    const auto& hits = model->search()->results.hits;
    ASSERT_EQ(hits.size(), 2u);
    model->openHit(hits.back());
    settle();
    ASSERT_TRUE(model->selection());
    EXPECT_EQ(model->selection()->kind, OverviewSelection::Kind::note);
    EXPECT_EQ(inspector().searchTotals(), nullptr);
    EXPECT_NE(inspector().detail(), nullptr);
    QPushButton* button = inspector().showInDayButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Show in Day");
    EXPECT_TRUE(button->isVisible());

    const auto selected = model->selection();
    button->click();
    settle();
    EXPECT_FALSE(model->isSearching());
    EXPECT_EQ(model->selection(), selected);
    EXPECT_EQ(inspector().showInDayButton(), nullptr);
    EXPECT_NE(inspector().detail(), nullptr);
    EXPECT_NE(window->content(), Content::search);
}

} // namespace
} // namespace quillmere::test
