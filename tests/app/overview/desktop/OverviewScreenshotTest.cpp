// The whole window on the busy fixture day, drawn by the session's X server and saved as pictures to
// look at (build/screenshots). Each picture is checked for the rows, texts and places it is there to
// show; nothing is asserted about pixels.
#include "app/details/NotesSection.h"
#include "app/overview/AppTotalsView.h"
#include "app/overview/DetailListView.h"
#include "app/overview/NoteEditor.h"
#include "app/overview/PendingWrites.h"
#include "app/overview/ThumbnailCache.h"
#include "app/overview/ThumbnailImage.h"
#include "app/overview/TimelineChart.h"
#include "app/widgets/MarkdownView.h"
#include "tests/app/overview/widgets/OverviewWidgetFixture.h"
#include "tests/support/DatabaseQueries.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <cstdio>
#include <filesystem>
#include <utility>

namespace quillmere::test {
namespace {

class OverviewScreenshotTest : public OverviewWidgetFixture {
protected:
    void save(const char* name, QWidget* widget = nullptr)
    {
        ThumbnailCache::shared().waitForDone();
        settle();
        const std::filesystem::path folder(QUILLMERE_SCREENSHOTS);
        std::filesystem::create_directories(folder);
        const auto file = folder / name;
        ASSERT_TRUE((widget ? widget : window.get())->grab().save(QString::fromStdString(file.string()), "PNG"));
        std::printf("saved %s\n", file.c_str());
    }

    // Where a widget stands in the list's viewport.
    static QRect inView(const DetailListView& list, const QWidget& widget)
    {
        return {widget.mapTo(list.viewport(), QPoint()), widget.size()};
    }
};

TEST_F(OverviewScreenshotTest, savesTheWindowOnTheBusyDay)
{
    ASSERT_NE(qgetenv("DISPLAY"), "");
    // The day's screenshots as pictures: wide screens in two shades, a marked moment in orange.
    const char* shots[] = {"08-10-00", "10-20-00", "12-10-00", "13-40-00"};
    for (const char* shot : shots)
        writeImage(std::string("shots/2025-03-12/") + shot + ".jpg", 1920, 1080, Qt::darkCyan);
    for (const char* shot : {"10-15-00", "15-05-00", "17-30-00"})
        writeImage(std::string("shots/2025-03-12/") + shot + ".jpg", 1600, 1000, Qt::darkYellow);

    makeWindow();
    window->resize(1308, 820);
    window->show();
    settle();
    model->setView(OverviewModel::DayView::activity);
    model->setSelection(OverviewSelection::meeting(1));
    model->setSelectedTime(at(15, 5));
    settle();
    for (auto* thumbnail : window->findChildren<ThumbnailImage*>())
        thumbnail->repaint();
    save("overview-activity.png");
    // The activity page: the day's title, the timeline, and the list scrolled to the row of 15:05 with
    // the selected meeting's row marked and the day's pictures decoded in their rows.
    EXPECT_EQ(window->content(), OverviewPage::Content::activity);
    EXPECT_EQ(window->titleText(), "Wednesday, 12 March");
    EXPECT_TRUE(window->timeline()->isVisible());
    DetailListView* list = window->detailList();
    ASSERT_TRUE(list->isVisible());
    ASSERT_TRUE(list->entries());
    const auto target = list->entries()->scrollTarget(model->selectedTime(), model->selection());
    ASSERT_TRUE(target);
    const QWidget* top = list->row(list->entries()->entries()[*target].id());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(inView(*list, *top).top(), 0);
    EXPECT_TRUE(list->row("meeting-1")->property("selected").toBool());
    int decoded = 0;
    for (const auto* thumbnail : list->findChildren<ThumbnailImage*>())
        decoded += thumbnail->image().isNull() ? 0 : 1;
    EXPECT_GE(decoded, 1);

    model->setView(OverviewModel::DayView::apps);
    model->setSelection(OverviewSelection::app("org.gnome.TextEditor"));
    settle();
    save("overview-apps.png");
    // The apps page with the day's active time and the text editor's row marked.
    EXPECT_EQ(window->content(), OverviewPage::Content::apps);
    ASSERT_TRUE(window->appTotals()->isVisible());
    EXPECT_EQ(window->appTotals()->findChild<QLabel*>("activeTime")->text(), "5 h 15");
    const auto* editorRow = window->appTotals()->findChild<QWidget*>("app-org.gnome.TextEditor");
    ASSERT_NE(editorRow, nullptr);
    EXPECT_TRUE(editorRow->isVisible());
    EXPECT_TRUE(editorRow->property("selected").toBool());

    model->show(fixtureDay().previous());
    settle();
    save("overview-empty-day.png");
    // The day before, when nothing was recorded, says so.
    EXPECT_EQ(window->content(), OverviewPage::Content::empty);
    EXPECT_EQ(window->unavailableDescription(), "Nothing was tracked on Tue 11 Mar 2025.");
}

// The activity page at a small laptop's size with a marked moment's long note, a long window title and
// a long address: they wrap or are cut inside the list's column, whose rows all end inside it.
TEST_F(OverviewScreenshotTest, savesTheDayListWithALongNoteAtASmallLaptopsSize)
{
    ASSERT_NE(qgetenv("DISPLAY"), "");
    for (const char* shot : {"10-15-00", "15-05-00", "17-30-00"})
        writeImage(std::string("shots/2025-03-12/") + shot + ".jpg", 1600, 1000, Qt::darkYellow);
    const std::string note = "Ask Ana whether the importer release notes can go out on Friday together with the "
                             "installer, whether the translations of the settings window are finished before the "
                             "freeze, and who books the room for the retrospective with the finance team next week";
    ASSERT_GE(note.size(), 200u);
    execute(*host->db, "UPDATE screenshots SET note = '" + note + "' WHERE id = 7");
    execute(*host->db, "UPDATE focus_spans SET window_title = '" + note + "', url = 'https://intranet.example/"
                           + std::string(260, 'q') + "' WHERE bundle_id = 'com.google.Chrome'");
    makeWindow();
    window->resize(1366, 768);
    window->show();
    settle();
    model->setView(OverviewModel::DayView::activity);
    settle();
    DetailListView* list = window->detailList();
    ASSERT_TRUE(list->isVisible());
    list->ensureWidgetVisible(list->row("shot-7"), 0, 120);
    save("overview-activity-long-note.png");

    const int viewport = list->viewport()->width();
    EXPECT_LE(list->widget()->width(), viewport);
    for (const DayEntry& entry : list->entries()->entries())
        EXPECT_LE(inView(*list, *list->row(entry.id())).right(), viewport) << entry.id();
    const auto* editor = list->row("shot-7")->findChild<NoteEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->editButton()->isVisible());
    EXPECT_LE(inView(*list, *editor->editButton()).right(), viewport);
    const auto* shown = editor->findChild<QLabel*>("noteText");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text().toStdString(), note);
    EXPECT_TRUE(list->viewport()->rect().intersects(inView(*list, *shown)));
}

TEST_F(OverviewScreenshotTest, savesTodaysActivityAfterTwoReloadsAndTheNotesWithATodo)
{
    ASSERT_NE(qgetenv("DISPLAY"), "");
    for (const char* shot : {"10-15-00", "15-05-00", "17-30-00"})
        writeImage(std::string("shots/2025-03-12/") + shot + ".jpg", 1600, 1000, Qt::darkYellow);
    execute(*host->db, "UPDATE meetings SET notes = '- [ ] Ana writes release notes\n- [x] Book the room' "
                       "WHERE id = 1");
    makeWindow();
    window->resize(1308, 820);
    window->show();
    settle();
    ASSERT_TRUE(model->isToday());
    model->setView(OverviewModel::DayView::activity);
    settle();
    auto* list = window->findChild<DetailListView*>();
    ASSERT_NE(list, nullptr);
    auto* editor = list->row("shot-7")->findChild<NoteEditor*>();
    ASSERT_NE(editor, nullptr);
    editor->edit();
    editor->field()->setText("Ask Ana about the release date");
    // Two refreshes of today, each with a new span.
    addSpan(at(18, 0), at(18, 10), "org.example.Left");
    model->load();
    settle();
    addSpan(at(18, 10), at(18, 20), "org.example.Right");
    model->load();
    settle();
    EXPECT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->field()->text(), "Ask Ana about the release date");
    list->ensureWidgetVisible(list->row("shot-7"), 0, 150);
    save("overview-activity-today-reloaded.png");
    // Both new spans are listed, and the note being typed is in view.
    EXPECT_NE(list->row("shot-7"), nullptr);
    EXPECT_EQ(list->entries()->entries().front().date, at(18, 10));
    EXPECT_TRUE(list->viewport()->rect().intersects(inView(*list, *editor->field())));

    // The summary page's Notes section (the window here holds stand-ins for the details' views).
    NotesSection notes(*model);
    notes.resize(560, notes.sizeHint().height());
    notes.show();
    settle();
    save("overview-summary-notes.png", &notes);
    EXPECT_FALSE(notes.findChildren<MarkdownView*>("notePreview").isEmpty());
}

// A write given up and set aside, as the overview says it beside the day's range at a small laptop's size
// and at the window's smallest width: one line that keeps its beginning, what was not saved, and the
// toolbar keeps its controls in view.
TEST_F(OverviewScreenshotTest, savesTheWindowSayingAWriteWasNotSaved)
{
    ASSERT_NE(qgetenv("DISPLAY"), "");
    makeWindow();
    const std::string told = "the deletion of the clip 'Bread recipes', set aside in "
                             "/home/ada.lovelace/Documents/Diaries/quillmere/unsaved-notes.json.unreadable: "
                             "database or disk is full while writing to the journal of the notes table, "
                             "and the quota of the home folder is used up";
    for (const auto& [width, name] : {std::pair(1366, "overview-write-not-saved.png"),
                                      std::pair(window->minimumWidth(), "overview-write-not-saved-narrow.png")}) {
        SCOPED_TRACE(width);
        window->resize(width, 768);
        window->show();
        host->unsaved = told;
        model->pendingWritesChanged();
        settle();
        save(name);

        EXPECT_EQ(window->unsavedText().toStdString(), "Not saved: " + told);
        const auto* line = window->findChild<QLabel*>("unsavedWrite");
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_FALSE(line->text().contains('\n')) << line->text().toStdString();
        EXPECT_TRUE(line->text().startsWith("Not saved: the deletion of the clip")) << line->text().toStdString();
        EXPECT_TRUE(line->text().endsWith(QStringLiteral("\u2026"))) << line->text().toStdString();
        EXPECT_EQ(line->toolTip().toStdString(), "Not saved: " + told);
        for (const char* control : {"picker", "inspectorToggle", "searchField"})
            EXPECT_TRUE(window->findChild<QWidget*>(control)->isVisible()) << control;
    }
}

} // namespace
} // namespace quillmere::test
