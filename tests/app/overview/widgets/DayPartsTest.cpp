// The parts of the activity and apps pages over the fixture day: the entry list, the note editor of
// a marked moment, the per-app totals and the timeline's pointer.
#include "app/overview/AppTotalsView.h"
#include "app/widgets/MiddleElidedLabel.h"
#include "app/overview/DetailListView.h"
#include "app/overview/NoteEditor.h"
#include "app/overview/PlainToolTip.h"
#include "app/overview/ThumbnailImage.h"
#include "app/overview/TimelineChart.h"
#include "app/overview/TimelineTooltipView.h"
#include "app/widgets/MarkdownView.h"
#include "app/widgets/TextFit.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/overview/widgets/OverviewWidgetFixture.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DefaultLocale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace quillmere::test {
namespace {

using testing::Contains;
using testing::ElementsAre;

class DayPartsTest : public OverviewWidgetFixture {
protected:
    void SetUp() override
    {
        OverviewWidgetFixture::SetUp();
        makeModel();
        model->select(fixtureDay());
    }

    // Three hundred short switches between two applications in the evening: more rows than a page.
    void addEveningSwitches()
    {
        for (int i = 0; i < 300; ++i)
            addSpan(at(18, 0) + Seconds(10.0 * i), at(18, 0) + Seconds(10.0 * i + 8),
                    i % 2 ? "org.example.Left" : "org.example.Right");
    }

    // The row id of the merged span that starts at an instant; empty when there is none.
    std::string spanRowAt(Instant start) const
    {
        for (const MergedSpan& span : model->aggregator()->merged()) {
            if (span.start == start)
                return "span-" + std::to_string(span.id());
        }
        return {};
    }

    static bool hasUncheckedTodo(const QTextDocument& document, const QString& text)
    {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().marker() == QTextBlockFormat::MarkerType::Unchecked && block.text().trimmed() == text)
                return true;
        }
        return false;
    }

    static QStringList texts(QWidget* widget)
    {
        QStringList result;
        for (auto* label : widget->findChildren<QLabel*>())
            result << label->text();
        return result;
    }
};

TEST_F(DayPartsTest, listsTheDayNewestFirstUnderHourHeadersAndSelectsAClickedRow)
{
    DetailListView list(*model);
    list.resize(900, 700);
    list.show();
    ASSERT_TRUE(list.entries());
    const auto& entries = list.entries()->entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().id(), "shot-8"); // the marked moment at 17:30
    EXPECT_EQ(entries.back().date, model->aggregator()->merged().front().start);
    QStringList headers;
    for (auto* label : list.findChildren<QLabel*>("hourHeader"))
        headers << label->text();
    EXPECT_EQ(headers.front(), "17:00");
    EXPECT_EQ(headers.back(), "08:00");

    QWidget* meeting = list.row("meeting-1");
    ASSERT_NE(meeting, nullptr);
    EXPECT_TRUE(texts(meeting).contains("Design review"));
    QTest::mouseClick(meeting, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(model->selection(), OverviewSelection::meeting(1));
    EXPECT_TRUE(meeting->property("selected").toBool());
    QTest::mouseDClick(meeting, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_THAT(host->openedMeetingNotes, ElementsAre(1));
}

TEST_F(DayPartsTest, makesTheRowsOfALongDayAPageAtATime)
{
    addEveningSwitches();
    model->load();
    DetailListView list(*model);
    list.resize(900, 600);
    list.show();
    settle();
    const auto& entries = list.entries()->entries();
    ASSERT_GT(entries.size(), 2 * DetailListView::pageSize);
    EXPECT_EQ(list.builtRows(), DetailListView::pageSize);
    EXPECT_EQ(list.row(entries.back().id()), nullptr);

    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    settle();
    EXPECT_GE(list.builtRows(), 2 * DetailListView::pageSize);

    // A time marked on the timeline makes and shows the oldest row.
    model->setSelectedTime(at(8, 0));
    settle();
    QWidget* oldest = list.row(entries.back().id());
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(list.verticalScrollBar()->value(), std::min(oldest->y(), list.verticalScrollBar()->maximum()));
}

TEST_F(DayPartsTest, aSpanWithAWebPageOffersItAsALinkAndOtherSchemesAsPlainText)
{
    DetailListView list(*model);
    const auto chrome = std::find_if(model->aggregator()->merged().begin(), model->aggregator()->merged().end(),
                                     [](const MergedSpan& span) { return span.state.bundleId == "com.google.Chrome"; });
    ASSERT_NE(chrome, model->aggregator()->merged().end());
    QWidget* row = list.row("span-" + std::to_string(chrome->id()));
    ASSERT_NE(row, nullptr);
    auto* link = row->findChild<QPushButton*>("spanLink");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->toolTip(), plainToolTip("Open in Google Chrome"));
    EXPECT_EQ(row->findChild<QLabel*>("spanUrl"), nullptr);

    addSpan(at(17, 40), at(17, 50), "com.google.Chrome");
    execute(*host->db, "UPDATE focus_spans SET url = 'HTTP://news.example/' WHERE started_at = "
                           + std::to_string(epochMillis(at(17, 40))));
    model->load();
    settle();
    const auto& merged = model->aggregator()->merged();
    const auto capitals = std::find_if(merged.begin(), merged.end(), [&](const MergedSpan& span) {
        return span.start == at(17, 40);
    });
    ASSERT_NE(capitals, merged.end());
    QWidget* plain = list.row("span-" + std::to_string(capitals->id()));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->findChild<QPushButton*>("spanLink"), nullptr);
    ASSERT_NE(plain->findChild<QLabel*>("spanUrl"), nullptr);
    EXPECT_EQ(plain->findChild<QLabel*>("spanUrl")->textFormat(), Qt::PlainText);
}

TEST_F(DayPartsTest, aSpanOfAPrivateApplicationCarriesTheLockMarker)
{
    DetailListView list(*model);
    const auto& merged = model->aggregator()->merged();
    const auto bank = std::find_if(merged.begin(), merged.end(), [](const MergedSpan& span) {
        return span.state.appName == "Bank";
    });
    ASSERT_NE(bank, merged.end());
    const std::string id = "span-" + std::to_string(bank->id());
    EXPECT_EQ(list.row(id)->findChild<QLabel*>("privateMarker"), nullptr);
    model->setPrivate(true, bank->state.bundleId, bank->state.appName);
    settle();
    auto* marker = list.row(id)->findChild<QLabel*>("privateMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->toolTip(), "Private: left out of the summary log");
}

TEST_F(DayPartsTest, showsAThumbnailOnlyForAnImageThatIsThere)
{
    writeImage("shots/2025-03-12/08-10-00.jpg", 640, 400, Qt::darkCyan);
    DetailListView list(*model);
    EXPECT_NE(list.row("shot-1")->findChild<ThumbnailImage*>("thumbnail"), nullptr);
    EXPECT_EQ(list.row("shot-3")->findChild<ThumbnailImage*>("thumbnail"), nullptr);
}

TEST_F(DayPartsTest, theNoteEditorSavesOnlyAChangedNote)
{
    DayScreenshot shot;
    shot.id = 7;
    shot.kind = ScreenshotKind::marked;
    shot.status = ScreenshotStatus::done;
    shot.note = "Check the release date";
    std::vector<std::string> saved;
    NoteEditor editor(shot, [&](const std::string& text) { saved.push_back(text); });
    EXPECT_EQ(editor.editButton()->text(), "Edit note");

    editor.editButton()->click();
    ASSERT_TRUE(editor.isEditing());
    EXPECT_EQ(editor.field()->text(), "Check the release date");
    editor.field()->setText("  Check the release date \n");
    editor.commit();
    EXPECT_FALSE(editor.isEditing());
    EXPECT_TRUE(saved.empty());

    editor.edit();
    editor.field()->setText("Ship on Friday");
    QTest::keyClick(editor.field(), Qt::Key_Escape);
    EXPECT_FALSE(editor.isEditing());
    EXPECT_TRUE(saved.empty());
    editor.edit();
    EXPECT_EQ(editor.field()->text(), "Check the release date");
    editor.field()->setText("   ");
    QTest::keyClick(editor.field(), Qt::Key_Return);
    EXPECT_THAT(saved, ElementsAre("   "));
}

TEST_F(DayPartsTest, aMomentWaitingForItsNoteCannotBeGivenOneHere)
{
    DayScreenshot shot;
    shot.kind = ScreenshotKind::marked;
    shot.status = ScreenshotStatus::awaitingNote;
    NoteEditor editor(shot, {});
    EXPECT_EQ(editor.editButton()->text(), "Add note");
    EXPECT_FALSE(editor.editButton()->isEnabled());
}

TEST_F(DayPartsTest, theListSavesAMarkedMomentsNoteThroughTheApplication)
{
    DetailListView list(*model);
    auto* editor = list.row("shot-7")->findChild<NoteEditor*>();
    ASSERT_NE(editor, nullptr);
    editor->edit();
    editor->field()->setText("Release is on Friday");
    editor->commit();
    EXPECT_THAT(host->screenshotNotes, ElementsAre(std::pair<std::int64_t, std::string>{7, "Release is on Friday"}));
    // The moment goes as the list holds it: its picture names it with its id.
    EXPECT_THAT(model->data()->screenshots, Contains(host->notedScreenshots.at(0)));
}

TEST_F(DayPartsTest, showsANoteSavedFromTheListAfterTheReloadItCauses)
{
    DetailListView list(*model);
    host->afterScreenshotNote = [this] {
        execute(*host->db, "UPDATE screenshots SET note = 'Friday' WHERE id = 7");
        ++host->version;
        model->load();
    };
    auto* editor = list.row("shot-7")->findChild<NoteEditor*>();
    ASSERT_NE(editor, nullptr);
    editor->edit();
    editor->field()->setText("Friday");
    QTest::keyClick(editor->field(), Qt::Key_Return);
    settle();
    auto* note = list.row("shot-7")->findChild<QLabel*>("noteText");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Friday");
}

// Long texts give way to the list's column at a small laptop's size: nothing widens the list past its
// viewport, so every row ends inside it with its duration and "Edit note" in reach.
TEST_F(DayPartsTest, longNotesTitlesAndAddressesStayInsideTheListsColumn)
{
    QString words;
    while (words.size() < 300)
        words += "ask Ana whether the importer release notes can go out together with the installer ";
    const std::string note = words.left(300).toStdString();
    const std::string address = "https://intranet.example/" + std::string(275, 'q');
    execute(*host->db, "UPDATE screenshots SET note = '" + note + "' WHERE id = 7");
    execute(*host->db, "UPDATE focus_spans SET window_title = '" + note + "', url = '" + address
                           + "' WHERE bundle_id = 'com.google.Chrome'");
    execute(*host->db, "UPDATE meetings SET title = '" + note + "' WHERE id = 1");
    execute(*host->db, "INSERT INTO notes (created_at, updated_at, tz_offset, title, body) VALUES ("
                           + std::to_string(epochMillis(at(16, 0))) + ", " + std::to_string(epochMillis(at(16, 0)))
                           + ", 3600, '" + note + "', '" + std::string(300, 'w') + "')");
    makeWindow();
    window->resize(1366, 768);
    window->show();
    model->setView(OverviewModel::DayView::activity);
    settle();
    auto* list = window->findChild<DetailListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    const int viewport = list->viewport()->width();
    EXPECT_LE(list->widget()->width(), viewport);
    ASSERT_GT(list->builtRows(), 10u);
    for (const DayEntry& entry : list->entries()->entries()) {
        const QWidget* row = list->row(entry.id());
        ASSERT_NE(row, nullptr);
        EXPECT_LE(row->mapTo(list->viewport(), QPoint(row->width(), 0)).x(), viewport) << entry.id();
    }
    const QPushButton* edit = list->row("shot-7")->findChild<NoteEditor*>()->editButton();
    EXPECT_TRUE(edit->isVisible());
    EXPECT_LE(edit->mapTo(list->viewport(), QPoint(edit->width(), 0)).x(), viewport);
    const auto* shown = list->row("shot-7")->findChild<QLabel*>("noteText");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text().toStdString(), note);
    EXPECT_GT(shown->height(), 2 * shown->fontMetrics().lineSpacing());
}

// The list of a day is built while it is in view: out of sight it waits, and is brought up to date
// once shown.
TEST_F(DayPartsTest, theListOutOfSightIsBuiltWhenItComesIntoView)
{
    makeWindow();
    window->show();
    model->setView(OverviewModel::DayView::activity);
    settle();
    auto* list = window->findChild<DetailListView*>();
    ASSERT_NE(list, nullptr);
    const auto& merged = model->aggregator()->merged();
    const auto bank = std::find_if(merged.begin(), merged.end(), [](const MergedSpan& span) {
        return span.state.appName == "Bank";
    });
    ASSERT_NE(bank, merged.end());
    const std::string id = "span-" + std::to_string(bank->id());
    const auto marker = [&list, &id] { return list->row(id)->findChild<QLabel*>("privateMarker"); };
    ASSERT_EQ(marker(), nullptr);

    model->setView(OverviewModel::DayView::summary);
    settle();
    ASSERT_FALSE(list->isVisible());
    model->setPrivate(true, bank->state.bundleId, bank->state.appName);
    settle();
    EXPECT_EQ(marker(), nullptr) << "the list was built again out of sight";

    model->setView(OverviewModel::DayView::activity);
    settle();
    EXPECT_NE(marker(), nullptr);
}

TEST_F(DayPartsTest, theAppsPageSelectsAnApplicationAndOpensItsDetails)
{
    AppTotalsView totals(*model);
    totals.resize(700, 600);
    totals.show();
    EXPECT_EQ(totals.findChild<QLabel*>("activeTime")->text(), "5 h 15");
    auto* editor = totals.findChild<QWidget*>("app-org.gnome.TextEditor");
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(model->selection(), OverviewSelection::app("org.gnome.TextEditor"));
    EXPECT_TRUE(totals.findChild<QWidget*>("app-org.gnome.TextEditor")->property("selected").toBool());

    totals.toggle("org.gnome.TextEditor");
    auto* details = totals.findChild<QWidget*>("details-org.gnome.TextEditor");
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(texts(details).contains("plan.md"));
    totals.toggle("com.google.Chrome");
    auto* chrome = totals.findChild<QWidget*>("details-com.google.Chrome");
    ASSERT_NE(chrome, nullptr);
    EXPECT_TRUE(texts(chrome).contains("news.example"));
    totals.toggle("org.gnome.TextEditor");
    EXPECT_EQ(totals.findChild<QWidget*>("details-org.gnome.TextEditor"), nullptr);
}

TEST_F(DayPartsTest, theTimelineTellsWhatIsUnderThePointerAndSelectsAClickedMeeting)
{
    TimelineChart chart(*model);
    chart.resize(1000, chart.height());
    chart.show();
    ASSERT_TRUE(chart.layout());
    const TimelineLayout& layout = *chart.layout();
    const double left = 12; // the plot's inset in the chart
    const double top = 8;
    const auto meetingRow = layout.band(TimelineLayout::Row::meetings, 0.7);
    const QPoint meeting(static_cast<int>(left + layout.x(at(10, 15))), static_cast<int>(top + meetingRow.y + 4));
    QTest::mouseMove(&chart, meeting);
    EXPECT_THAT(chart.tooltipTexts(), testing::Contains("Design review"));

    QTest::mouseClick(&chart, Qt::LeftButton, {}, meeting);
    EXPECT_EQ(model->selection(), OverviewSelection::meeting(1));
    ASSERT_TRUE(model->selectedTime());
    EXPECT_NEAR((*model->selectedTime() - at(10, 15)).count(), 0, layout.secondsPerPoint() + 1);

    const auto activityRow = layout.band(TimelineLayout::Row::activity, 0.85);
    const QPoint terminal(static_cast<int>(left + layout.x(at(9, 0))), static_cast<int>(top + activityRow.y + 4));
    QTest::mouseMove(&chart, terminal);
    EXPECT_THAT(chart.tooltipTexts(), testing::Contains("Terminal"));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, terminal);
    EXPECT_EQ(model->selection(), OverviewSelection::meeting(1));
}

TEST_F(DayPartsTest, aNoteBeingTypedInTheListSurvivesAReloadThatBringsNewRecords)
{
    DetailListView list(*model);
    list.resize(900, 700);
    list.show();
    auto* editor = list.row("shot-7")->findChild<NoteEditor*>();
    ASSERT_NE(editor, nullptr);
    editor->edit();
    editor->field()->setText("Ask Ana about the");
    // What every refresh of today brings: a new span.
    addSpan(at(18, 0), at(18, 5), "org.example.Left");
    model->load();
    settle();
    ASSERT_FALSE(spanRowAt(at(18, 0)).empty());
    EXPECT_NE(list.row(spanRowAt(at(18, 0))), nullptr);
    auto* after = list.row("shot-7")->findChild<NoteEditor*>();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->isEditing());
    EXPECT_EQ(after->field()->text(), "Ask Ana about the");
}

TEST_F(DayPartsTest, aReloadKeepsTheRowsInViewWhereTheyStand)
{
    addEveningSwitches();
    model->load();
    DetailListView list(*model);
    list.resize(900, 600);
    list.show();
    settle();
    // Far down the list, past the first page of rows.
    QScrollBar* bar = list.verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    const std::string id = list.entries()->entries()[DetailListView::pageSize + 20].id();
    ASSERT_NE(list.row(id), nullptr);
    bar->setValue(list.row(id)->y() - 40);
    ASSERT_EQ(list.row(id)->y() - bar->value(), 40);

    // A new row on top and a row that changed.
    addSpan(at(19, 0), at(19, 5), "org.example.Left");
    execute(*host->db, "UPDATE screenshots SET last_error = 'timeout' WHERE id = 7");
    model->load();
    settle();
    ASSERT_NE(list.row(id), nullptr);
    EXPECT_EQ(list.row(id)->y() - bar->value(), 40);
}

TEST_F(DayPartsTest, theLockMarkerFollowsARuleMadeInTheSettings)
{
    DetailListView list(*model);
    const auto& merged = model->aggregator()->merged();
    const auto bank = std::find_if(merged.begin(), merged.end(), [](const MergedSpan& span) {
        return span.state.appName == "Bank";
    });
    ASSERT_NE(bank, merged.end());
    const std::string id = "span-" + std::to_string(bank->id());
    const std::string bundleId = bank->state.bundleId;
    host->settings->update([&](Settings& settings) {
        settings.privateRules.push_back(PrivateRule(Uuid::random(), bundleId, "Bank", std::nullopt, std::nullopt));
    });
    // The application reloads the shown day after every change of the settings; the records are unchanged.
    model->load();
    settle();
    EXPECT_NE(list.row(id)->findChild<QLabel*>("privateMarker"), nullptr);

    host->settings->update([](Settings& settings) { settings.privateRules.clear(); });
    model->load();
    settle();
    EXPECT_EQ(list.row(id)->findChild<QLabel*>("privateMarker"), nullptr);
}

TEST_F(DayPartsTest, aMeetingRowShowsItsNotesAsMarkdownWithTodoBoxes)
{
    execute(*host->db, "UPDATE meetings SET notes = '- [ ] Ana writes release notes' WHERE id = 1");
    model->load();
    DetailListView list(*model);
    auto* notes = list.row("meeting-1")->findChild<MarkdownView*>("markdownPreview");
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(hasUncheckedTodo(*notes->document(), "Ana writes release notes"));
    EXPECT_FALSE(notes->document()->toPlainText().contains("[ ]"));
}

TEST_F(DayPartsTest, theAppsPageDrawsItsActiveTimeHeaderOnceHoweverOftenItIsRebuilt)
{
    AppTotalsView totals(*model);
    totals.rebuild();
    totals.rebuild();
    totals.rebuild();
    settle();
    int headers = 0;
    for (auto* label : totals.findChildren<QLabel*>()) {
        if (label->text() == "Active time")
            ++headers;
    }
    EXPECT_EQ(headers, 1);
}

TEST_F(DayPartsTest, theAppsPageCutsALongNameInTheMiddle)
{
    AppTotalsView totals(*model);
    totals.resize(700, 600);
    totals.show();
    totals.toggle("org.gnome.TextEditor");
    auto* name = totals.findChild<QWidget*>("app-org.gnome.TextEditor")->findChild<MiddleElidedLabel*>("totalName");
    ASSERT_NE(name, nullptr);
    name->setFullText("A very long application name that ends in Editor");
    name->resize(name->fontMetrics().horizontalAdvance("A very long…Editor") + 4, name->height());
    const QString shown = name->text();
    EXPECT_TRUE(shown.startsWith("A ")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("Editor")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
}

TEST_F(DayPartsTest, theTimelinesTooltipStaysThroughAReload)
{
    TimelineChart chart(*model);
    chart.resize(1000, chart.height());
    chart.show();
    // The pointer's comings and goings left over from earlier windows are done with first.
    settle();
    const TimelineLayout& layout = *chart.layout();
    const auto activityRow = layout.band(TimelineLayout::Row::activity, 0.85);
    const QPoint terminal(static_cast<int>(12 + layout.x(at(9, 5))), static_cast<int>(8 + activityRow.y + 6));
    QTest::mouseMove(&chart, terminal);
    ASSERT_THAT(chart.tooltipTexts(), testing::Contains("Terminal"));
    // A new span within the shown hours, so the point under the pointer keeps its time.
    addSpan(at(17, 40), at(17, 45), "org.example.Left");
    model->load();
    settle();
    EXPECT_THAT(chart.tooltipTexts(), testing::Contains("Terminal"));
    EXPECT_TRUE(chart.findChild<QWidget*>("timelineTooltip")->isVisible());
}

// From one bar to the next, and along one bar, the card shows the lines of the bar under the pointer,
// each on screen inside it; it used to stay an empty box while the pointer moved.
TEST_F(DayPartsTest, theTimelinesTooltipFollowsThePointerFromBarToBar)
{
    TimelineChart chart(*model);
    chart.resize(1000, chart.height());
    chart.show();
    settle();
    const TimelineLayout& layout = *chart.layout();
    const auto activityRow = layout.band(TimelineLayout::Row::activity, 0.85);
    const auto pointAt = [&](Instant time) {
        QTest::mouseMove(&chart, QPoint(static_cast<int>(12 + layout.x(time)), static_cast<int>(8 + activityRow.y + 6)));
    };
    const struct {
        Instant time;
        const char* app;
    } moves[] = {{at(12, 15), "Bank"}, {at(12, 40), "Text Editor"}, {at(12, 50), "Text Editor"}, {at(12, 10), "Bank"}};
    for (const auto& move : moves) {
        pointAt(move.time);
        const TimelineTooltipView& card = *chart.tooltip();
        ASSERT_TRUE(card.isVisible()) << move.app;
        QStringList shown;
        for (const QLabel* label : card.lineLabels()) {
            EXPECT_TRUE(label->isVisible()) << label->text().toStdString();
            EXPECT_TRUE(card.contentsRect().contains(label->geometry())) << label->text().toStdString();
            shown << label->text();
        }
        ASSERT_FALSE(shown.isEmpty()) << move.app;
        EXPECT_EQ(shown.front(), move.app);
        EXPECT_EQ(shown.size(), static_cast<qsizetype>(chart.tooltipTexts().size()));
    }
}

// In a 12-hour locale every span row's range is shown whole ("4:30 PM–5:15 PM"), and the time column
// holds the longest range the locale can give.
TEST_F(DayPartsTest, theTimeColumnHoldsTheLongestRangeOfA12HourClock)
{
    const DefaultLocale american("en_US");
    DetailListView list(*model);
    list.resize(900, 700);
    list.show();
    settle();
    std::vector<const QLabel*> ranges;
    for (const DayEntry& entry : list.entries()->entries()) {
        const auto* time = list.row(entry.id())->findChild<QLabel*>("timeColumn");
        ASSERT_NE(time, nullptr) << entry.id();
        EXPECT_LE(neededWidth(time->font(), time->text()), time->contentsRect().width()) << time->text().toStdString();
        if (entry.kind == DayEntry::Kind::span) {
            EXPECT_EQ(time->text().count("M"), 2) << time->text().toStdString(); // both ends keep AM or PM
            ranges.push_back(time);
        }
    }
    ASSERT_GT(ranges.size(), 5u);
    const QString longest = QString::fromStdString(DayEntryList::timeRange(at(12, 59), at(12, 59), calendar()));
    EXPECT_LE(neededWidth(ranges.front()->font(), longest), ranges.front()->contentsRect().width())
        << longest.toStdString();
}

// A page's address takes the width its row has: whole when it fits, else cut in its middle at the
// row's end, and longer again once the row widens.
TEST_F(DayPartsTest, aSpansAddressUsesTheWidthOfItsRow)
{
    DetailListView list(*model);
    list.resize(700, 600);
    list.show();
    settle();
    const auto link = [&] { return list.row(spanRowAt(at(15, 0)))->findChild<QPushButton*>("spanLink"); };
    ASSERT_NE(link(), nullptr);
    // An address whose width lies a fraction of a pixel above a whole one: measured rounded to the
    // nearest pixel, it was given a box too small for it and lost letters in its middle.
    const QFontMetricsF metrics(link()->font());
    std::string fits;
    for (int letters = 1; letters < 60 && fits.empty(); ++letters) {
        const std::string address = "https://docs.example.org/release/" + std::string(letters, 'n') + ".html";
        const double width = metrics.horizontalAdvance(QString::fromStdString(address));
        if (width - std::floor(width) > 0.05 && width - std::floor(width) < 0.45)
            fits = address;
    }
    ASSERT_FALSE(fits.empty());
    execute(*host->db, "UPDATE focus_spans SET url = '" + fits + "' WHERE bundle_id = 'com.google.Chrome'");
    model->load();
    settle();
    EXPECT_EQ(link()->text().toStdString(), fits);

    execute(*host->db, "UPDATE focus_spans SET url = 'https://docs.example.org/guides/release/2025/checklist-for-the-"
                       "installer-and-the-translations-of-the-settings-window-and-the-preferences-dialog.html' "
                       "WHERE bundle_id = 'com.google.Chrome'");
    model->load();
    settle();
    const QString cut = link()->text();
    EXPECT_TRUE(cut.contains(QChar(0x2026))) << cut.toStdString();
    // As wide as the window title above it, which takes the whole column.
    const auto* title = list.row(spanRowAt(at(15, 0)))->findChild<MiddleElidedLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(link()->width(), title->width());
    list.resize(1200, 600);
    settle();
    EXPECT_GT(link()->text().size(), cut.size());
}

TEST_F(DayPartsTest, theTimelinesLegendTakesAsManyLinesAsItNeeds)
{
    TimelineChart chart(*model);
    chart.resize(1200, chart.height());
    chart.show();
    const int wide = chart.height();
    chart.resize(260, chart.height());
    EXPECT_GT(chart.height(), wide + static_cast<int>(TimelineChart::legendLineHeight));
}

TEST_F(DayPartsTest, theColourOfAnApplicationFollowsItsLane)
{
    const ActivityAggregator& aggregator = *model->aggregator();
    const auto& lanes = aggregator.lanes();
    ASSERT_GE(lanes.size(), 2u);
    const std::string first = *lanes[0].bundleIds.begin();
    const std::string second = *lanes[1].bundleIds.begin();
    EXPECT_EQ(TimelineChart::color(first, aggregator), TimelineChart::palette()[0]);
    EXPECT_EQ(TimelineChart::color(second, aggregator), TimelineChart::palette()[1]);
    EXPECT_EQ(TimelineChart::color("org.example.NotToday", aggregator), TimelineChart::otherColor());
}

} // namespace
} // namespace quillmere::test
