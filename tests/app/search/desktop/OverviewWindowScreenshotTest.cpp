// The whole overview window with its real views on the busy fixture day, drawn by the session's X
// server and saved as pictures to look at (build/screenshots). Nothing is asserted about pixels.
#include "app/overview/OverviewWindow.h"
#include "app/voice/VoiceRecordingModel.h"
#include "core/notes/NoteStore.h"
#include "tests/app/search/OverviewWindowParts.h"
#include "tests/app/search/desktop/LoopbackSearchFixture.h"
#include "tests/app/search/desktop/OverviewPicture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <filesystem>

namespace quillmere::test {
namespace {

class OverviewWindowScreenshotTest : public LoopbackSearchFixture {
protected:
    void TearDown() override
    {
        window.reset();
        LoopbackSearchFixture::TearDown();
    }

    void makeWindow()
    {
        window = std::make_unique<OverviewWindow>(*model, overviewWindowParts(*model, *host));
        window->resize(1308, 820);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            loop.runPending();
            QApplication::processEvents();
        }
    }

    void writeImage(const std::string& relativePath, int width, int height, Qt::GlobalColor colour)
    {
        const auto file = host->folder / relativePath;
        std::filesystem::create_directories(file.parent_path());
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "JPG"));
    }

    void save(const char* name)
    {
        saveOverviewPicture(*window, name, [this] { settle(); });
    }

    std::unique_ptr<OverviewWindow> window;
};

TEST_F(OverviewWindowScreenshotTest, savesTheSummaryTheActivityWithAScreenshotAndASearchWithItsAnswer)
{
    ASSERT_NE(qgetenv("DISPLAY"), "") << "needs the desktop session (scripts/desktop-session)";
    for (const char* shot : {"08-10-00", "10-20-00", "12-10-00", "13-40-00"})
        writeImage(std::string("shots/2025-03-12/") + shot + ".jpg", 1920, 1080, Qt::darkCyan);
    for (const char* shot : {"10-15-00", "15-05-00", "17-30-00"})
        writeImage(std::string("shots/2025-03-12/") + shot + ".jpg", 1600, 1000, Qt::darkYellow);
    NoteStore notes(host->db);
    notes.insert(at(9, 15), u"Q3 budget review", u"Budget approved for Q3 after the review with Anna. Travel cut by 10%.",
                 std::nullopt, calendar());
    notes.insert(at(11, 40), u"Follow-ups", u"Send the revised budget sheet to finance by Friday.", std::nullopt,
                 calendar());

    ASSERT_NO_FATAL_FAILURE(makeWindow());
    model->setView(OverviewModel::DayView::summary);
    settle();
    save("window-summary.png");

    model->setView(OverviewModel::DayView::activity);
    model->setSelection(OverviewSelection::screenshot(3));
    model->setSelectedTime(at(10, 20));
    settle();
    save("window-activity-screenshot.png");
    // The screenshot fills the inspector's column: the push button around it once held it to the
    // height of a line of text.
    const QWidget* inspector = window->findChild<QWidget*>("inspector");
    ASSERT_NE(inspector, nullptr);
    const QWidget* picture = inspector->findChild<QWidget*>("picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(picture->width(), inspector->width() * 3 / 4);
    EXPECT_GE(picture->height(), picture->width() * 9 / 16 - 2);

    model->setSelection(std::nullopt);
    ASSERT_NO_FATAL_FAILURE(askOverLoopback(
        "what did we decide about the budget",
        R"({"intent": "what", "people": [], "from": null, "to": null, "terms": ["budget"]})",
        "The **Q3 budget** was approved after the review with Anna [1], with travel cut by 10%. "
        "The revised sheet goes to finance by Friday [2]."));
    settle();
    save("window-search-answer.png");

    model->openHit(model->search()->results.hits.front());
    settle();
    save("window-search-hit.png");

    VoiceRecordingModel dictation(at(17, 0), {"en_US", "de_DE"}, loop);
    model->beginSearchDictation(&dictation);
    dictation.setTranscript({"and the travel", " budget"});
    settle();
    save("window-search-dictation.png");
    model->endSearchDictation(std::nullopt, false);
}

} // namespace
} // namespace quillmere::test
