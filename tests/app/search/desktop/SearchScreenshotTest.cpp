#include "app/search/SearchField.h"
#include "app/search/SearchResultsView.h"
#include "core/notes/NoteStore.h"
#include "tests/app/search/desktop/LoopbackSearchFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

namespace quillmere::test {
namespace {

class SearchScreenshotTest : public LoopbackSearchFixture {};

// A search whose question the model server on the loopback reads and answers, shown as the overview
// shows it: the field above the results. The image is saved for a person to look at.
TEST_F(SearchScreenshotTest, savesASearchWithItsAnswer)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
    NoteStore notes(host->db);
    const auto note = [&](int hour, int minute, const std::u16string& title, const std::u16string& body) {
        notes.insert(at(hour, minute), title, body, std::nullopt, calendar());
    };
    note(9, 15, u"Q3 budget review", u"Budget approved for Q3 after the review with Anna. Travel cut by 10%.");
    note(11, 40, u"Follow-ups", u"Send the revised budget sheet to finance by Friday.");
    note(16, 5, u"Planning notes", u"Hiring stays frozen until the budget for Q4 is agreed.");
    note(17, 20, u"Travel and equipment policy for the whole engineering group, with what the Thursday meeting said",
         u"The budget line for travel shrinks; equipment requests go through the team lead from April on, and "
         u"anything above the limit needs a second signature from finance before it is ordered.");

    QWidget window;
    window.setWindowTitle("Search");
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(new SearchField(*model, &window));
    layout->addLayout(bar);
    layout->addWidget(new SearchResultsView(*model, &window), 1);
    window.resize(820, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ASSERT_NO_FATAL_FAILURE(askOverLoopback(
        "what did we decide about the budget",
        R"({"intent": "what", "people": [], "from": null, "to": null, "terms": ["budget"]})",
        "The **Q3 budget** was approved after the review with Anna [1], with travel cut by 10%. "
        "The revised sheet goes to finance by Friday [2]; hiring waits for the Q4 budget [3]."));
    QTest::qWait(200);

    const QString folder = QString::fromUtf8(QUILLMERE_SCREENSHOTS);
    QDir().mkpath(folder);
    const QString path = folder + "/search-answer.png";
    ASSERT_TRUE(window.grab().save(path));
    std::printf("saved %s\n", path.toUtf8().constData());
}

// A keyword search with hits across the day: the rows' times stand in one column. Saved to look at,
// and checked for the rows it shows.
TEST_F(SearchScreenshotTest, savesTheResultsListOfAKeywordSearch)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
    NoteStore notes(host->db);
    const std::pair<int, int> times[] = {{8, 5}, {9, 41}, {10, 0}, {11, 11}, {13, 58}, {14, 7}, {16, 30}, {17, 19}};
    for (const auto& [hour, minute] : times)
        notes.insert(at(hour, minute), u"Budget " + std::u16string(1, u'A' + static_cast<char16_t>(hour - 8)),
                     u"The budget line for travel, as discussed at " + QString::number(hour).toStdU16String(),
                     std::nullopt, calendar());

    SearchResultsView results(*model);
    results.resize(820, 640);
    results.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&results));
    search("budget");
    QTest::qWait(200);

    const QString folder = QString::fromUtf8(QUILLMERE_SCREENSHOTS);
    QDir().mkpath(folder);
    const QString path = folder + "/search-results.png";
    ASSERT_TRUE(results.grab().save(path));
    std::printf("saved %s\n", path.toUtf8().constData());

    QStringList shown;
    for (const QLabel* label : results.findChildren<QLabel*>("hitTime"))
        shown << label->text();
    EXPECT_EQ(shown, (QStringList{"17:19", "16:30", "14:07", "13:58", "11:11", "10:00", "09:41", "08:05"}));
    // One column: every time starts at the same x and is drawn with digits of one width.
    const auto labels = results.findChildren<QLabel*>("hitTime");
    for (const QLabel* label : labels) {
        EXPECT_EQ(label->mapTo(&results, QPoint()).x(), labels.front()->mapTo(&results, QPoint()).x());
        EXPECT_EQ(label->fontMetrics().horizontalAdvance(label->text()),
                  labels.front()->fontMetrics().horizontalAdvance(labels.front()->text()));
    }
}

} // namespace
} // namespace quillmere::test
