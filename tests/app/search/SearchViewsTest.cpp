#include "app/search/AnswerView.h"
#include "app/search/ClickableRow.h"
#include "app/search/PersonGroupsView.h"
#include "app/search/SearchField.h"
#include "app/search/SearchResultsView.h"
#include "app/search/SnippetLabel.h"
#include "app/voice/VoiceRecordingModel.h"
#include "app/widgets/DigitFont.h"
#include "app/widgets/MarkdownView.h"
#include "core/llm/LLMError.h"
#include "core/notes/NoteStore.h"
#include "tests/app/overview/OverviewSearchFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <deque>
#include <functional>

namespace quillmere::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Texts of the labels (and the hits' snippets) of that name under the widget, in layout order.
QStringList texts(const QWidget& root, const char* name)
{
    QStringList found;
    for (const QWidget* widget : root.findChildren<QWidget*>(name)) {
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            found << label->text();
        else if (const auto* snippet = qobject_cast<const SnippetLabel*>(widget))
            found << snippet->text();
    }
    return found;
}

QPushButton* button(const QWidget& root, const QString& text)
{
    for (QPushButton* candidate : root.findChildren<QPushButton*>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

class SearchViewsTest : public OverviewSearchFixture {
protected:
    void SetUp() override
    {
        OverviewSearchFixture::SetUp();
        view = std::make_unique<SearchResultsView>(*model);
        view->resize(700, 900);
    }

    void TearDown() override
    {
        view.reset();
        OverviewSearchFixture::TearDown();
    }

    // Runs a question through the scripted model until its answer call fails or succeeds with `answer`.
    void ask(FakeModelClient::Answer answer)
    {
        configureModel();
        modelClient->script(FakeModelClient::reply(whatReading("budget")));
        modelClient->script(std::move(answer));
        search("budget");
        // The reading and then the answer come back through the loop; a turn may bring both.
        using Kind = SearchAnswerState::Kind;
        for (int turn = 0; turn < 2 && model->search()->answer.kind != Kind::done
                           && model->search()->answer.kind != Kind::failed && model->search()->answer.kind != Kind::offline;
             ++turn)
            ASSERT_TRUE(resumeJob());
    }

    std::unique_ptr<SearchResultsView> view;
};

TEST_F(SearchViewsTest, hitRowsShowTimeKindTitleAndTheSnippetUnderTheirDay)
{
    addBudgetNotes(2);
    search("budget");

    EXPECT_THAT(texts(*view, "dayHeading"), ElementsAre("Wed 12 Mar"));
    EXPECT_THAT(texts(*view, "hitTime"), ElementsAre("14:02", "14:01"));
    EXPECT_THAT(texts(*view, "kindTag"), ElementsAre("note", "note"));
    EXPECT_THAT(texts(*view, "hitTitle"), ElementsAre("Budget 2", "Budget 1"));
    EXPECT_THAT(texts(*view, "hitSnippet").value(0).toStdString(), HasSubstr(">budget</b> line 2"));
    EXPECT_THAT(texts(*view, "termChip"), ElementsAre("budget"));
    EXPECT_TRUE(texts(*view, "refining").isEmpty());
}

TEST_F(SearchViewsTest, showMoreAddsTwentyRowsUntilAllAreShown)
{
    addBudgetNotes(45);
    search("budget");
    const std::vector<int> rows{20, 40, 45};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(view->findChildren<QWidget*>("hitRow").size(), rows[i]);
        QPushButton* more = button(*view, "Show 20 more");
        ASSERT_EQ(more != nullptr, i + 1 < rows.size());
        if (more)
            QTest::mouseClick(more, Qt::LeftButton);
    }
}

// A further page adds its rows below those shown, which are not made again (building the whole list
// again held the window), and rows of the day of the last one go on under its title.
TEST_F(SearchViewsTest, showMoreAddsTheNextPageBelowTheRowsItKeeps)
{
    addBudgetNotes(45);
    search("budget");
    const auto before = view->findChildren<ClickableRow*>("hitRow");
    ASSERT_EQ(before.size(), 20);
    const std::vector<QPointer<ClickableRow>> kept(before.begin(), before.end());

    QTest::mouseClick(button(*view, "Show 20 more"), Qt::LeftButton);
    const auto rows = view->findChildren<ClickableRow*>("hitRow");
    ASSERT_EQ(rows.size(), 40);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(rows[static_cast<qsizetype>(i)], kept[i].data()) << "row " << i;
    EXPECT_THAT(texts(*view, "dayHeading"), ElementsAre("Wed 12 Mar"));
    EXPECT_EQ(texts(*view, "hitSnippet").size(), 40);
    EXPECT_NE(button(*view, "Show 20 more"), nullptr);
}

// The count of a long list comes after its first page, and leaves the rows as they are.
TEST_F(SearchViewsTest, theCountOfAllHitsComingLaterKeepsTheRowsShown)
{
    addBudgetNotes(100);
    startSearch("budget");
    ASSERT_TRUE(resumeJob());
    ASSERT_FALSE(model->search()->results.counts());
    const auto before = view->findChildren<ClickableRow*>("hitRow");
    ASSERT_EQ(before.size(), 20);
    const std::vector<QPointer<ClickableRow>> kept(before.begin(), before.end());

    ASSERT_TRUE(resumeJob());
    ASSERT_TRUE(model->search()->results.counts());
    const auto rows = view->findChildren<ClickableRow*>("hitRow");
    ASSERT_EQ(rows.size(), 20);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(rows[static_cast<qsizetype>(i)], kept[i].data()) << "row " << i;
    EXPECT_NE(button(*view, "Show 20 more"), nullptr);
}

// Scrolled down to "Show 20 more": after the click the rows in view stay where they were, with the new
// ones below them.
TEST_F(SearchViewsTest, showMoreKeepsTheListWhereItWasWithTheNewRowsBelow)
{
    addBudgetNotes(45);
    view->resize(700, 500);
    view->show();
    search("budget");
    QApplication::processEvents();
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    ASSERT_GT(bar->value(), 0);
    const auto rowsBefore = view->findChildren<QWidget*>("hitRow");
    ASSERT_EQ(rowsBefore.size(), 20);
    const QString lastTitle = rowsBefore.back()->findChild<QLabel*>("hitTitle")->text();
    const int lastTop = rowsBefore.back()->mapTo(view->viewport(), QPoint()).y();

    QTest::mouseClick(button(*view, "Show 20 more"), Qt::LeftButton);
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
    const auto rows = view->findChildren<QWidget*>("hitRow");
    ASSERT_EQ(rows.size(), 40);
    EXPECT_EQ(rows[19]->findChild<QLabel*>("hitTitle")->text(), lastTitle);
    EXPECT_EQ(rows[19]->mapTo(view->viewport(), QPoint()).y(), lastTop);
    EXPECT_GT(rows[20]->mapTo(view->viewport(), QPoint()).y(), lastTop);
}

// Leaving a search for another day: its rows stay until that day is shown (the turns that build and
// paint the day's pages come first) and go after it.
TEST_F(SearchViewsTest, theRowsOfAnEndedSearchGoOnlyOnceTheDayItWasLeftForIsShown)
{
    addBudgetNotes(3);
    search("budget");
    std::deque<std::function<void()>> reads;
    model->setBackground([&reads](std::function<void()> job) { reads.push_back(std::move(job)); });
    const QPointer<QWidget> row = view->findChild<QWidget*>("hitRow");
    ASSERT_TRUE(row);

    model->show(fixtureDay().adding(-45));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row) << "gone before the day was shown";

    ASSERT_EQ(reads.size(), 1u);
    reads.front()();
    loop.runPending();
    ASSERT_EQ(model->day(), fixtureDay().adding(-45));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row) << "gone in the turns of the day's pages";
    EXPECT_TRUE(QTest::qWaitFor([&row] { return row.isNull(); }));
    EXPECT_TRUE(view->findChildren<QWidget*>("hitRow").isEmpty());
}

TEST_F(SearchViewsTest, clickingAHitHighlightsItsRowAndSelectsItsRecord)
{
    const auto ids = addBudgetNotes(2);
    search("budget");
    auto rows = view->findChildren<ClickableRow*>("hitRow");
    ASSERT_EQ(rows.size(), 2);
    QTest::mouseClick(rows[1], Qt::LeftButton);

    EXPECT_EQ(model->selection(), OverviewSelection::note(ids[0]));
    rows = view->findChildren<ClickableRow*>("hitRow");
    EXPECT_FALSE(rows[0]->isHighlighted());
    EXPECT_TRUE(rows[1]->isHighlighted());
}

// Opening a hit shows its day beside the list: the list keeps its rows (a rebuild of a long list held
// the window), and only the highlight moves.
TEST_F(SearchViewsTest, openingAHitOnAnotherDayKeepsTheRowsAndMovesTheHighlight)
{
    const auto ids = addBudgetNotes(2);
    const std::int64_t dayBefore =
        NoteStore(host->db).insert(at(9, 0) - Seconds(86400.0), u"Budget 0", u"budget line 0", std::nullopt, calendar());
    search("budget");
    const DayRange shown = model->day();
    const auto rows = view->findChildren<ClickableRow*>("hitRow");
    ASSERT_EQ(rows.size(), 3);
    std::vector<QPointer<ClickableRow>> kept(rows.begin(), rows.end());

    QTest::mouseClick(rows[2], Qt::LeftButton);
    EXPECT_FALSE(model->day() == shown);
    EXPECT_EQ(model->selection(), OverviewSelection::note(dayBefore));
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_TRUE(model->day() == shown);
    EXPECT_EQ(model->selection(), OverviewSelection::note(ids[0]));

    ASSERT_EQ(view->findChildren<ClickableRow*>("hitRow").size(), 3);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_TRUE(kept[i]) << "row " << i << " was made again";
        EXPECT_EQ(kept[i]->isHighlighted(), i == 1) << "row " << i;
    }
}

TEST_F(SearchViewsTest, whileTheModelRefinesNothingFoundIsNotYetSaid)
{
    configureModel();
    modelClient->script(FakeModelClient::reply(R"({"intent": null, "terms": ["zebra"]})"));
    search("zebra");
    EXPECT_THAT(texts(*view, "refining"), ElementsAre("refining…"));
    EXPECT_TRUE(texts(*view, "emptyTitle").isEmpty());

    ASSERT_TRUE(resumeJob());
    EXPECT_TRUE(texts(*view, "refining").isEmpty());
    EXPECT_THAT(texts(*view, "emptyTitle"), ElementsAre("No results for 'zebra'"));
}

TEST_F(SearchViewsTest, aFailedSearchSaysSoWithItsErrorInsteadOfNoResults)
{
    hideTable("search_docs");
    search("budget");
    EXPECT_THAT(texts(*view, "emptyTitle"), ElementsAre("Search failed"));
    ASSERT_EQ(texts(*view, "searchError").size(), 1);
    EXPECT_THAT(texts(*view, "searchError").front().toStdString(), HasSubstr("search_docs"));
}

TEST_F(SearchViewsTest, theAnswerCardSaysItIsWritingAndHowManySourcesItSent)
{
    addBudgetNotes(2);
    configureModel();
    modelClient->script(FakeModelClient::reply(whatReading("budget")));
    modelClient->script(FakeModelClient::reply("Later [1]."));
    modelClient->hold();
    search("budget");
    ASSERT_TRUE(modelClient->waitUntilHeld());
    modelClient->release();
    ASSERT_TRUE(resumeJob());
    // The answer job may already be done; what counts is the state the card showed before it resumed.
    EXPECT_THAT(texts(*view, "answerStatus"), ElementsAre("writing…"));
    EXPECT_THAT(texts(*view, "answerSending"), ElementsAre("Sending 2 sources to the configured model…"));
    EXPECT_EQ(view->findChildren<QWidget*>("hitRow").size(), 2);
}

TEST_F(SearchViewsTest, aFailedOrUnreachableAnswerOffersToTryAgainAboveTheHits)
{
    struct Case {
        LLMError error;
        QString problem;
    };
    const std::vector<Case> cases{
        {LLMError::permanent("HTTP 500: model crashed"), "Answer failed: HTTP 500: model crashed"},
        {LLMError::transient("Cannot connect to 127.0.0.1"), QStringLiteral("LLM not reachable – showing hits only")},
    };
    addBudgetNotes(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem.toStdString());
        ask(c.error);
        EXPECT_THAT(texts(*view, "answerProblem"), ElementsAre(c.problem));
        EXPECT_EQ(view->findChildren<QWidget*>("hitRow").size(), 2);
        QPushButton* retry = button(*view, "Try again");
        ASSERT_TRUE(retry);
        modelClient->script(FakeModelClient::reply("Now it works [1]."));
        QTest::mouseClick(retry, Qt::LeftButton);
        EXPECT_THAT(texts(*view, "answerStatus"), ElementsAre("writing…"));
        ASSERT_TRUE(resumeJob());
        EXPECT_TRUE(texts(*view, "answerProblem").isEmpty());
    }
}

TEST_F(SearchViewsTest, aWrittenAnswerListsItsNumberedSourcesThenTheHitsItDidNotUse)
{
    addBudgetNotes(14);
    ask(FakeModelClient::reply("Lines one [1] and two [2].", "qwen3"));

    EXPECT_THAT(texts(*view, "sectionHeader"), ElementsAre("Sources"));
    const QStringList times = texts(*view, "hitTime");
    ASSERT_EQ(times.size(), 12);
    EXPECT_THAT(times.front().toStdString(), ::testing::StartsWith("[1] Wed 12 Mar 14:"));
    EXPECT_THAT(times.back().toStdString(), ::testing::StartsWith("[12] Wed 12 Mar 14:"));
    EXPECT_THAT(texts(*view, "groupTitle"), ElementsAre("Other hits not used"));
    EXPECT_THAT(texts(*view, "groupCount"), ElementsAre("2"));
    EXPECT_THAT(texts(*view, "answerFooter").value(0).toStdString(), HasSubstr("qwen3 · 12 sources · "));

    QTest::mouseClick(view->findChild<QWidget*>("collapsedGroup"), Qt::LeftButton);
    EXPECT_EQ(view->findChildren<QWidget*>("hitRow").size(), 14);
}

// Clicks the first link whose text is `label` in the Markdown view, where a user would.
void clickLink(MarkdownView& markdown, const QString& label)
{
    QTextDocument* document = markdown.document();
    const QTextCursor found = document->find(label);
    ASSERT_FALSE(found.isNull());
    QTextCursor inside(document);
    inside.setPosition(found.selectionStart() + 1);
    const QRect rect = markdown.cursorRect(inside);
    const QPoint point = rect.center();
    QTest::mouseClick(markdown.viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

TEST_F(SearchViewsTest, clickingACitationSelectsItsSourceAndHighlightsItsRow)
{
    addBudgetNotes(3);
    ask(FakeModelClient::reply("See [2] for the details."));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto* markdown = view->findChild<MarkdownView*>("answerText");
    ASSERT_TRUE(markdown);
    clickLink(*markdown, "[2]");

    const SearchHit source = model->search()->answer.answer->sources[1];
    EXPECT_EQ(model->selection(), OverviewSelection::note(source.sourceId()));
    const auto rows = view->findChildren<ClickableRow*>("hitRow");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[1]->isHighlighted());
    EXPECT_FALSE(rows[0]->isHighlighted());
}

TEST_F(SearchViewsTest, aCitationOfASourceTheAnswerDoesNotHaveDoesNothing)
{
    addBudgetNotes(2);
    ask(FakeModelClient::reply("Beyond [7]."));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto* markdown = view->findChild<MarkdownView*>("answerText");
    ASSERT_TRUE(markdown);
    Q_EMIT markdown->citationActivated(7);
    Q_EMIT markdown->citationActivated(0);
    EXPECT_FALSE(model->selection());
    EXPECT_TRUE(model->search());
}

SearchState peopleState(std::vector<SearchHit> hits)
{
    Contact call;
    call.person = "Anna Berg";
    call.channel = Contact::Channel::call;
    call.start = SummaryFixtureDay::at(9, 58);
    call.end = SummaryFixtureDay::at(10, 41);
    call.tzOffset = 3600;
    call.dayKey = "2025-03-12";
    call.meetingId = 4;
    call.meetingTitle = "Weekly sync";
    Contact chat = call;
    chat.channel = Contact::Channel::chat;
    chat.start = SummaryFixtureDay::at(8, 0);
    chat.end = SummaryFixtureDay::at(8, 0, 40);
    chat.dayKey = "2025-03-10";
    chat.meetingId.reset();
    chat.meetingTitle.reset();
    chat.spanIds = {11, 12, 13};

    SearchState state;
    state.input = "when did I talk to Anna";
    state.results.query.intent = SearchQuery::Intent::when;
    state.results.query.people = {"Anna"};
    state.results.groups = {PersonGroup{"Anna Berg", {call, chat}}};
    state.results.hits = std::move(hits);
    return state;
}

TEST_F(SearchViewsTest, aPersonIsListedWithTheirCallsAndChats)
{
    const PersonGroupsView people(*model, peopleState({}), nullptr);
    EXPECT_THAT(texts(people, "personName"), ElementsAre("Anna Berg"));
    EXPECT_THAT(texts(people, "personSummary"), ElementsAre("2 times · last Wed"));
    EXPECT_THAT(texts(people, "contactDay"), ElementsAre("Wed 12 Mar", "Mon 10 Mar"));
    EXPECT_THAT(texts(people, "contactSpan"), ElementsAre("09:58–10:41", "08:00–08:00"));
    EXPECT_THAT(texts(people, "kindTag"), ElementsAre("call", "chat"));
    EXPECT_THAT(texts(people, "contactDetail"), ElementsAre("\"Weekly sync\"", "3 spans merged"));
    EXPECT_THAT(texts(people, "contactDuration"), ElementsAre("43m", "<1m"));
    // Without hits there is nothing that only mentions them.
    EXPECT_TRUE(texts(people, "groupTitle").isEmpty());
}

TEST_F(SearchViewsTest, clickingAContactShowsItsDayAndSelectsIt)
{
    const SearchState state = peopleState({});
    const PersonGroupsView people(*model, state, nullptr);
    const auto rows = people.findChildren<ClickableRow*>("contactRow");
    ASSERT_EQ(rows.size(), 2);
    QTest::mouseClick(rows[1], Qt::LeftButton);

    EXPECT_EQ(model->day().key(), "2025-03-10");
    EXPECT_EQ(model->selection(), OverviewSelection::of(state.results.groups[0].contacts[1]));
    EXPECT_EQ(model->searchSelectionKey(), "contact|" + state.results.groups[0].contacts[1].id());
}

TEST_F(SearchViewsTest, hitsThatOnlyMentionThePersonWaitInAClosedGroup)
{
    addBudgetNotes(2);
    search("budget");
    const SearchState state = peopleState(model->search()->results.hits);
    const PersonGroupsView closed(*model, state, nullptr);
    EXPECT_THAT(texts(closed, "groupTitle"), ElementsAre("Mentioned, not talked to"));
    EXPECT_THAT(texts(closed, "groupCount"), ElementsAre("2"));
    EXPECT_TRUE(closed.findChildren<QWidget*>("hitRow").isEmpty());

    SearchState open = state;
    open.showMentions = true;
    const PersonGroupsView opened(*model, open, nullptr);
    EXPECT_EQ(opened.findChildren<QWidget*>("hitRow").size(), 2);
}

TEST_F(SearchViewsTest, theCollapsedGroupsOpenFromTheKeyboardAndKeepTheFocus)
{
    addBudgetNotes(14);
    ask(FakeModelClient::reply("Lines one [1] and two [2].", "qwen3"));
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    auto* group = view->findChild<QWidget*>("collapsedGroup");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    group->setFocus();
    QTest::keyClick(group, Qt::Key_Space);
    EXPECT_TRUE(model->search()->showOtherHits);
    EXPECT_EQ(view->findChildren<QWidget*>("hitRow").size(), 14);
    // The rebuilt list hands the focus to the new header, so Return closes the group again.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), "collapsedGroup");
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_FALSE(model->search()->showOtherHits);
}

TEST_F(SearchViewsTest, timesCountsAndDurationsDrawEveryDigitAtOneWidth)
{
    addBudgetNotes(14);
    ask(FakeModelClient::reply("Lines one [1] and two [2].", "qwen3"));
    const PersonGroupsView people(*model, peopleState({}), nullptr);
    std::vector<const QLabel*> figures;
    for (const char* name : {"hitTime", "groupCount"})
        for (const QLabel* label : view->findChildren<QLabel*>(name))
            figures.push_back(label);
    for (const char* name : {"contactSpan", "contactDuration"})
        for (const QLabel* label : people.findChildren<QLabel*>(name))
            figures.push_back(label);
    ASSERT_GE(figures.size(), 16u);
    for (const QLabel* label : figures)
        EXPECT_TRUE(hasMonospacedDigits(label->font())) << label->objectName().toStdString();
}

class SearchFieldTest : public OverviewSearchFixture {
protected:
    // A key press as the window system delivers it, with its native modifier state.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, quint32 nativeModifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, 0, 0, nativeModifiers, QString(QChar(key).toLower()));
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(SearchFieldTest, ctrlFAnywhereInTheWindowFocusesTheFieldButNotWithShiftOrCapsLock)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* field = new SearchField(*model, &window);
    field->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const quint32 capsLock = 0x2;
    const struct {
        Qt::KeyboardModifiers modifiers;
        quint32 native;
        bool taken;
    } cases[] = {
        {Qt::ControlModifier | Qt::ShiftModifier, 0, false},
        {Qt::ControlModifier | Qt::AltModifier, 0, false},
        {Qt::ControlModifier, capsLock, false},
        {Qt::ControlModifier, 0, true},
    };
    for (const auto& item : cases) {
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
        press(other, Qt::Key_F, item.modifiers, item.native);
        EXPECT_EQ(field->hasFocus(), item.taken) << item.modifiers.toInt() << " " << item.native;
    }
}

TEST_F(SearchFieldTest, typingSetsTheTextAndOnlyReturnSearches)
{
    addBudgetNotes(1);
    SearchField field(*model);
    EXPECT_EQ(field.placeholderText(), "Search or ask (Ctrl+F)");
    QTest::keyClicks(&field, "budget");
    EXPECT_EQ(model->searchText(), "budget");
    EXPECT_FALSE(model->search());
    QTest::keyClick(&field, Qt::Key_Return);
    ASSERT_TRUE(model->search());
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_FALSE(model->search());
    EXPECT_EQ(field.text(), "budget");
}

TEST_F(SearchFieldTest, aTextPutInFromElsewhereReadsFromItsStartWhileTypingKeepsTheCursorAtTheEnd)
{
    SearchField field(*model);
    QTest::keyClicks(&field, "budget");
    EXPECT_EQ(field.cursorPosition(), 6);

    model->setSearchText("what did we decide about the budget for the third quarter");
    EXPECT_EQ(field.text(), "what did we decide about the budget for the third quarter");
    EXPECT_EQ(field.cursorPosition(), 0);
}

TEST_F(SearchFieldTest, ctrlDAsksForADictationAndTheFieldShowsItsLiveText)
{
    int toggles = 0;
    model->setSearchDictationControl({[](bool, bool) {}, [&toggles] { ++toggles; }});
    SearchField field(*model);
    QTest::keyClick(&field, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(toggles, 1);

    VoiceRecordingModel dictation(at(17, 0), {"en_US", "de_DE"}, loop);
    model->beginSearchDictation(&dictation);
    dictation.setTranscript({"spoken", " word"});
    EXPECT_EQ(field.text(), "spoken word");
    QTest::keyClicks(&field, "x");
    EXPECT_EQ(field.text(), "spoken word");
    EXPECT_EQ(model->searchText(), "");
}

TEST_F(SearchFieldTest, aRaisedFocusTokenFocusesTheFieldWithItsTextSelected)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* field = new SearchField(*model, &window);
    field->move(0, 40);
    model->setSearchText("budget");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    model->requestSearchFocus();
    QTRY_VERIFY(field->hasFocus());
    EXPECT_EQ(field->selectedText(), "budget");
}

TEST_F(SearchFieldTest, aFieldBuiltAfterTheTokenRoseDoesNotTakeTheFocus)
{
    model->requestSearchFocus();
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* field = new SearchField(*model, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
}

} // namespace
} // namespace quillmere::test
