#include "app/details/DetailStyle.h"
#include "app/details/MarkedMomentsSection.h"
#include "app/details/NotesSection.h"
#include "app/details/SummarySection.h"
#include "app/details/SummaryView.h"
#include "app/details/SymbolLabel.h"
#include "app/overview/DetailListView.h"
#include "app/widgets/MarkdownView.h"
#include "app/widgets/TextFit.h"
#include "core/digests/SummaryStore.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/app/details/DetailsFixture.h"
#include "tests/app/details/WidgetTexts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <vector>

namespace quillmere::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using State = SummaryService::State;

// The page inside a window of two pages, the other one in view at first, as the overview holds it.
struct PageInWindow {
    PageInWindow(OverviewModel& model, OverviewHost& host)
        : page(new SummaryView(model, host, &window))
    {
        window.addWidget(other);
        window.addWidget(page);
        window.setCurrentWidget(other);
        window.show();
    }

    // The page's queued build, the showing of the rows it added, and the deletion of the old ones.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool showsPages() const
    {
        const auto texts = textsOf(*page);
        return std::any_of(texts.begin(), texts.end(), [](const std::string& text) { return text.ends_with("Pages"); });
    }

    QStackedWidget window;
    QWidget* other = new QWidget;
    SummaryView* page;
};

class SummaryPageTest : public DetailsFixture {
protected:
    std::int64_t storeSummary(Instant createdAt, const std::string& response, bool truncated = false,
                              bool thinking = false, std::optional<Instant> coversUntil = {})
    {
        DaySummary summary;
        summary.day = fixtureDay().key();
        summary.createdAt = createdAt;
        summary.coversUntil = coversUntil.value_or(createdAt);
        summary.model = "test-model";
        summary.response = response;
        summary.truncated = truncated;
        summary.thinking = thinking;
        return SummaryStore(host->db).insert(summary);
    }

    QPushButton* generateButton(const QWidget& page)
    {
        return page.findChild<QPushButton*>("summarize");
    }
};

TEST_F(SummaryPageTest, aDayWithDataAndNoVersionOffersTheFirstSummary)
{
    SummarySection card(*model, *host);
    EXPECT_TRUE(shows(card, "No summary yet."));
    ASSERT_NE(generateButton(card), nullptr);
    EXPECT_EQ(generateButton(card)->text(), "Generate summary");
    EXPECT_TRUE(generateButton(card)->isEnabled());
    EXPECT_EQ(card.findChild<QComboBox*>("summaryVersions"), nullptr);

    generateButton(card)->click();
    EXPECT_THAT(host->summarizedDays, ElementsAre("2025-03-12"));
    card.refresh();
    EXPECT_TRUE(shows(card, "Analysing screenshots\u2026"));
    EXPECT_FALSE(generateButton(card)->isEnabled());
    EXPECT_FALSE(shows(card, "No summary yet."));
}

TEST_F(SummaryPageTest, aDayWithoutDataCannotBeSummarised)
{
    model->select(fixtureDay().adding(-5));
    SummarySection card(*model, *host);
    EXPECT_TRUE(shows(card, "No activity recorded."));
    EXPECT_FALSE(generateButton(card)->isEnabled());
}

TEST_F(SummaryPageTest, threeVersionsAreNumberedOldestFirstWithTheNewestChosen)
{
    storeSummary(at(18, 1), "First.");
    storeSummary(at(18, 2), "Second.");
    const std::int64_t newest = storeSummary(at(18, 3), "Third.");
    model->load();
    SummarySection card(*model, *host);
    auto* picker = card.findChild<QComboBox*>("summaryVersions");
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_THAT(picker->itemText(i).toStdString(), HasSubstr("Version " + std::to_string(i + 1) + " \u00b7 "));
    EXPECT_EQ(picker->currentData().value<qint64>(), newest);
    EXPECT_EQ(generateButton(card)->text(), "Regenerate");
    EXPECT_THAT(textsOf(card), Contains(HasSubstr("Third.")));

    picker->activated(0);
    EXPECT_EQ(model->selectedSummaryId(), model->summaries().front().id);
    card.refresh();
    EXPECT_THAT(textsOf(card), Contains(HasSubstr("First.")));
}

TEST_F(SummaryPageTest, oneVersionHasNoPicker)
{
    storeSummary(at(18, 1), "Only.");
    model->load();
    SummarySection card(*model, *host);
    EXPECT_EQ(card.findChild<QComboBox*>("summaryVersions"), nullptr);
    EXPECT_EQ(generateButton(card)->text(), "Regenerate");
}

TEST_F(SummaryPageTest, aRunForAnotherDayDisablesTheButtonAndSaysSo)
{
    storeSummary(at(18, 1), "Mine.");
    model->load();
    host->summary = State::writing("2025-03-11");
    SummarySection card(*model, *host);
    EXPECT_FALSE(generateButton(card)->isEnabled());
    EXPECT_EQ(generateButton(card)->toolTip(), "A summary for another day is being generated");
    EXPECT_TRUE(shows(card, "Generating the summary for 2025-03-11\u2026"));
    EXPECT_THAT(textsOf(card), Contains(HasSubstr("Mine.")));
}

TEST_F(SummaryPageTest, theLeftOutNoteStaysUnderTheVersionTheRunStored)
{
    storeSummary(at(18, 1), "Older.");
    const std::int64_t stored = storeSummary(at(18, 2), "Newer.");
    model->load();
    host->summary = State::finished("2025-03-12", stored, 4);
    SummarySection card(*model, *host);
    EXPECT_TRUE(shows(card, "4 screenshots without analysis are not included."));
    model->setSelectedSummaryId(model->summaries().front().id);
    card.refresh();
    EXPECT_FALSE(shows(card, "4 screenshots without analysis are not included."));
}

TEST_F(SummaryPageTest, aFailedRunShowsItsMessageAndKeepsTheVersions)
{
    storeSummary(at(18, 1), "Kept.");
    model->load();
    host->summary = State::failed("2025-03-12", "The model server is not reachable.");
    SummarySection card(*model, *host);
    auto* line = card.findChild<QLabel*>("runLine");
    ASSERT_NE(line, nullptr);
    EXPECT_THAT(line->text().toStdString(), HasSubstr("The model server is not reachable."));
    EXPECT_TRUE(line->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(generateButton(card)->isEnabled());
    EXPECT_THAT(textsOf(card), Contains(HasSubstr("Kept.")));
}

TEST_F(SummaryPageTest, aTruncatedVersionIsShownInFullUnderTheNotice)
{
    storeSummary(at(18, 1), "Cut short", true, true);
    model->load();
    SummarySection card(*model, *host);
    auto* notice = card.findChild<QLabel*>("truncated");
    ASSERT_NE(notice, nullptr);
    EXPECT_THAT(notice->text().toStdString(),
                HasSubstr("The reply hit the token limit (64000) \u2014 this summary is incomplete. Regenerate it."));
    EXPECT_THAT(textsOf(card), Contains(HasSubstr("Cut short")));
}

TEST_F(SummaryPageTest, theCoverageLineWarnsWhenTodayHasNewerActivity)
{
    clock.set(at(17, 20));
    storeSummary(at(17, 0), "Early.", false, false, at(16, 0));
    model->select(fixtureDay());
    ASSERT_TRUE(model->isToday());
    SummarySection card(*model, *host);
    EXPECT_THAT(labelNamed(card, "coverage")->text().toStdString(),
                ::testing::EndsWith("\u2014 newer activity not included"));
}

TEST_F(SummaryPageTest, followsTheRunAsTheApplicationReportsIt)
{
    SummaryView page(*model, *host);
    host->setSummaryState(State::analysing("2025-03-12", 3, 12));
    EXPECT_TRUE(shows(page, "Analysing 12 screenshots\u2026 (3/12)"));
    host->setSummaryState(State::digestingPages("2025-03-12", 1, 2));
    EXPECT_TRUE(shows(page, "Writing page digests 1 of 2\u2026"));
    EXPECT_FALSE(shows(page, "Analysing 12 screenshots\u2026 (3/12)"));
}

TEST_F(SummaryPageTest, listsTheSectionsThatHaveSomethingToShow)
{
    SummaryView page(*model, *host);
    const auto texts = textsOf(page);
    for (const char* section : {"Todos", "Marked Moments", "Notes", "Meetings", "Pages"})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [section](const std::string& text) { return text.ends_with(section); }))
            << section;

    model->select(fixtureDay().adding(-5));
    const auto empty = textsOf(page);
    for (const char* section : {"Todos", "Marked Moments", "Notes", "Meetings", "Pages"})
        EXPECT_FALSE(std::any_of(empty.begin(), empty.end(),
                                 [section](const std::string& text) { return text.ends_with(section); }))
            << section;
}

TEST_F(SummaryPageTest, aPageOutOfSightInItsWindowIsBuiltWhenItComesIntoView)
{
    PageInWindow shown(*model, *host);
    model->select(fixtureDay().adding(-5));
    model->select(fixtureDay());
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.showsPages()) << "nothing built while out of sight";

    shown.window.setCurrentWidget(shown.page);
    PageInWindow::settle();

    EXPECT_TRUE(shown.showsPages());
}

// A page that comes into view in the middle of a day switch is built once, for the day the switch
// ends on, not first for the day it starts from.
TEST_F(SummaryPageTest, aPageComingIntoViewDuringADaySwitchIsBuiltForTheNewDayOnly)
{
    PageInWindow shown(*model, *host);
    model->select(fixtureDay().adding(-5));
    model->select(fixtureDay());
    QCoreApplication::processEvents();

    shown.window.setCurrentWidget(shown.page);
    EXPECT_TRUE(shown.page->findChildren<QFrame*>("momentCard").isEmpty()) << "built for the day being left";
    model->select(fixtureDay().adding(-5));
    PageInWindow::settle();

    EXPECT_TRUE(shown.page->findChildren<QFrame*>("momentCard").isEmpty());
    const auto texts = textsOf(*shown.page);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Summary"), texts.end());
}

// In its window the page is built once for a turn's changes (a day switch brings several), before it
// paints, and then shows the day the changes ended on.
TEST_F(SummaryPageTest, aPageInViewIsBuiltOnceAfterTheChangesOfATurn)
{
    PageInWindow shown(*model, *host);
    shown.window.setCurrentWidget(shown.page);
    PageInWindow::settle();
    ASSERT_TRUE(shown.showsPages());
    const QPointer<QFrame> card = shown.page->findChild<QFrame*>("momentCard");
    ASSERT_TRUE(card);

    model->select(fixtureDay().adding(-5));
    model->setSelection(OverviewSelection::summary());
    model->select(fixtureDay());
    EXPECT_TRUE(card && card->isVisible()) << "built again during the changes";

    PageInWindow::settle();
    EXPECT_FALSE(card);
    EXPECT_TRUE(shown.showsPages());
    EXPECT_EQ(shown.page->findChildren<QFrame*>("momentCard").size(), 3);
}

TEST_F(SummaryPageTest, markedMomentsShowTimeAppNoteAndSelectOnClick)
{
    SummaryView section(*model, *host);
    const auto cards = section.findChildren<QFrame*>("momentCard");
    ASSERT_EQ(cards.size(), 3);
    EXPECT_TRUE(shows(section, "10:15 \u00b7 Microsoft Teams"));
    EXPECT_TRUE(shows(section, "cache design"));
    EXPECT_TRUE(shows(section, "Check the release date"));
    EXPECT_TRUE(shows(section, "No note"));
    EXPECT_TRUE(shows(section, "Waiting for note"));
    // No image was written for the fixture day: every card shows the placeholder.
    EXPECT_EQ(countNamed(section, "picturePlaceholder"), 3);

    QTest::mouseClick(cards[1], Qt::LeftButton);
    EXPECT_EQ(model->selection(), OverviewSelection::screenshot(cards[1]->property("screenshotId").value<qint64>()));
    const auto again = section.findChildren<QFrame*>("momentCard");
    EXPECT_TRUE(again[1]->property("selected").toBool());
    EXPECT_FALSE(again[0]->property("selected").toBool());
}

// A long note and a long description show whole lines only, two and three at most, the last ending in
// "…": the third line of a note used to show cut through by the edge of its label.
TEST_F(SummaryPageTest, aMarkedMomentsCardShowsWholeLinesOfALongNoteAndDescription)
{
    const std::string words = "Whiteboard sketch of the cache design with the two layers, the eviction rules and who "
                              "owns the migration after the release of the installer and the translations";
    execute(*host->db, "UPDATE screenshots SET note = '" + words + "' WHERE kind = 'marked'");
    execute(*host->db, "UPDATE analyses SET response = '" + words + "'");
    model->load();
    MarkedMomentsSection section(*model);
    section.resize(760, 600);
    section.show();
    QCoreApplication::processEvents();

    const auto cards = section.findChildren<QFrame*>("momentCard");
    ASSERT_EQ(cards.size(), 3);
    const struct {
        const char* name;
        int lines;
    } texts[] = {{"note", 2}, {"analysis", 3}};
    for (const QFrame* card : cards) {
        for (const auto& expected : texts) {
            const auto* label = card->findChild<QLabel*>(expected.name);
            ASSERT_NE(label, nullptr) << expected.name;
            if (expected.lines == 3 && !label->text().startsWith("Whiteboard"))
                continue; // a moment whose analysis is pending or failed
            // What the label draws takes that many lines at its width, and it is as tall as they are.
            const auto lines = wrappedLines(label->text(), label->font(), label->contentsRect().width()).size();
            EXPECT_EQ(lines, expected.lines) << label->text().toStdString();
            EXPECT_GE(label->contentsRect().height(), static_cast<int>(lines) * label->fontMetrics().lineSpacing())
                << label->text().toStdString();
            EXPECT_TRUE(label->text().endsWith(QStringLiteral("\u2026"))) << label->text().toStdString();
            EXPECT_TRUE(card->rect().contains(QRect(label->mapTo(card, QPoint()), label->size()))) << expected.name;
        }
    }
}

TEST_F(SummaryPageTest, theMarkedMomentsHeadingDrawsItsStarInOrange)
{
    SummaryView page(*model, *host);
    auto* heading = qobject_cast<SymbolLabel*>(page.findChild<QLabel*>("markedMomentsHeading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->symbol(), "star.fill");
    EXPECT_EQ(heading->symbolColor(), DetailStyle::color(DetailStyle::Tone::orange));
    // No character stands in for the star.
    EXPECT_EQ(heading->text(), "Marked Moments");
}

// One orange for a marked moment's star, in the summary and in the day list alike.
TEST_F(SummaryPageTest, aMarkedMomentsStarIsTheSameOrangeInTheSummaryAndInTheDayList)
{
    SummaryView page(*model, *host);
    auto* heading = qobject_cast<SymbolLabel*>(page.findChild<QLabel*>("markedMomentsHeading"));
    ASSERT_NE(heading, nullptr);
    DetailListView list(*model);
    ASSERT_TRUE(list.entries());
    std::vector<QColor> stars;
    for (const DayEntry& entry : list.entries()->entries()) {
        const QWidget* row = list.row(entry.id());
        ASSERT_NE(row, nullptr);
        for (const QLabel* label : row->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("\u2605")))
                stars.push_back(label->palette().color(QPalette::WindowText));
        }
    }
    ASSERT_FALSE(stars.empty());
    for (const QColor& star : stars)
        EXPECT_EQ(star, heading->symbolColor()) << star.name().toStdString();
}

TEST_F(SummaryPageTest, notesListTitlesMeetingsAndPreviewsAndOpenOnDoubleClick)
{
    NotesSection section(*model);
    EXPECT_TRUE(shows(section, "Follow-up"));
    EXPECT_TRUE(shows(section, "Groceries"));
    // The preview keeps the lines as typed.
    const auto previews = section.findChildren<MarkdownView*>("notePreview");
    ASSERT_EQ(previews.size(), 3);
    EXPECT_EQ(previews[2]->toPlainText().replace(QChar::LineSeparator, QChar(10)).trimmed(), "milk\neggs");
    // The standup notes were written during the standup.
    const auto meetings = section.findChildren<QLabel*>("noteMeeting");
    ASSERT_EQ(meetings.size(), 2);
    EXPECT_THAT(meetings[0]->text().toStdString(), HasSubstr("Design review"));
    EXPECT_THAT(meetings[1]->text().toStdString(), HasSubstr("Standup"));
    const auto rows = section.findChildren<QFrame*>("clickable");
    ASSERT_EQ(rows.size(), 3);
    QTest::mouseDClick(rows[2], Qt::LeftButton);
    EXPECT_THAT(host->openedNotes, ElementsAre(3));
    EXPECT_EQ(model->selection(), OverviewSelection::note(3));
}

TEST_F(SummaryPageTest, aNotePreviewShowsItsTodosAsBoxes)
{
    NotesSection section(*model);
    const auto previews = section.findChildren<MarkdownView*>("notePreview");
    ASSERT_EQ(previews.size(), 3);
    // The standup notes hold "- [ ] write tests".
    const QTextDocument& standup = *previews[1]->document();
    ASSERT_EQ(standup.blockCount(), 1);
    EXPECT_EQ(standup.begin().text().trimmed(), "write tests");
    EXPECT_EQ(standup.begin().blockFormat().marker(), QTextBlockFormat::MarkerType::Unchecked);
}

TEST_F(SummaryPageTest, aNotePreviewIsCutAfterThreeDisplayLines)
{
    std::string paragraph;
    for (int i = 0; i < 40; ++i)
        paragraph += "one long line that wraps ";
    execute(*host->db, "UPDATE notes SET body = '" + paragraph + "' WHERE id = 1");
    model->load();
    NotesSection section(*model);
    auto* preview = section.findChildren<MarkdownView*>("notePreview").front();
    const int lineHeight = preview->fontMetrics().lineSpacing();
    // One paragraph, no line break: still three lines at most.
    EXPECT_LE(preview->heightForWidth(300), 3 * lineHeight + lineHeight / 2 + 2 * preview->frameWidth() + 8);
    EXPECT_GE(preview->heightForWidth(300), 3 * lineHeight);
}

} // namespace
} // namespace quillmere::test
