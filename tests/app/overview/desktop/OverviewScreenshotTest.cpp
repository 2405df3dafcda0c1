// The whole window on the busy fixture day, drawn by the session's X server and saved as pictures to
// look at (build/screenshots). Nothing is asserted about pixels.
#include "app/details/NotesSection.h"
#include "app/overview/DetailListView.h"
#include "app/overview/NoteEditor.h"
#include "app/overview/ThumbnailCache.h"
#include "app/overview/ThumbnailImage.h"
#include "tests/app/overview/widgets/OverviewWidgetFixture.h"
#include "tests/support/DatabaseQueries.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include <filesystem>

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
        EXPECT_GT(std::filesystem::file_size(file), 2'000u);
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

    model->setView(OverviewModel::DayView::apps);
    model->setSelection(OverviewSelection::app("org.gnome.TextEditor"));
    settle();
    save("overview-apps.png");

    model->show(fixtureDay().previous());
    settle();
    save("overview-empty-day.png");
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

    // The summary page's Notes section (the window here holds stand-ins for the details' views).
    NotesSection notes(*model);
    notes.resize(560, notes.sizeHint().height());
    notes.show();
    settle();
    save("overview-summary-notes.png", &notes);
}

} // namespace
} // namespace quillmere::test
