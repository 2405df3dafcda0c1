#include "app/details/AppDetail.h"
#include "app/details/ClipDetail.h"
#include "app/details/DayTotals.h"
#include "app/details/DetailStyle.h"
#include "app/details/Facts.h"
#include "app/details/MiniTimeline.h"
#include "app/details/NoteDetail.h"
#include "app/details/OverviewInspector.h"
#include "app/details/PrivateControls.h"
#include "app/details/ScreenshotDetail.h"
#include "app/details/SpanDetail.h"
#include "app/details/SummaryDetail.h"
#include "app/overview/ThumbnailCache.h"
#include "app/overview/TimelineChart.h"
#include "app/widgets/PrivateRuleLabel.h"
#include "app/widgets/TextFit.h"
#include "core/digests/SummaryStore.h"
#include "tests/app/details/DetailsFixture.h"
#include "tests/app/details/WidgetTexts.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace quillmere::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class InspectorTest : public DetailsFixture {
protected:
    std::int64_t spanStartingAt(Instant start)
    {
        for (const MergedSpan& span : model->aggregator()->merged()) {
            if (span.start == start)
                return span.id();
        }
        ADD_FAILURE() << "no run starts there";
        return 0;
    }
};

template <typename Detail>
bool holds(const OverviewInspector& inspector)
{
    return qobject_cast<Detail*>(inspector.detail()) != nullptr;
}

TEST_F(InspectorTest, showsTheDetailOfEachKindOfSelectionAndTheTotalsWithoutOne)
{
    OverviewInspector inspector(*model);
    EXPECT_TRUE(holds<DayTotals>(inspector));
    model->setSelection(OverviewSelection::screenshot(2));
    EXPECT_TRUE(holds<ScreenshotDetail>(inspector));
    model->setSelection(OverviewSelection::span(spanStartingAt(at(8, 0))));
    EXPECT_TRUE(holds<SpanDetail>(inspector));
    model->setSelection(OverviewSelection::note(1));
    EXPECT_TRUE(holds<NoteDetail>(inspector));
    EXPECT_TRUE(shows(inspector, "Follow-up"));
    model->setSelection(OverviewSelection::clip(1));
    EXPECT_TRUE(holds<ClipDetail>(inspector));
    model->setSelection(OverviewSelection::app("org.gnome.TextEditor"));
    EXPECT_TRUE(holds<AppDetail>(inspector));
    model->setSelection(OverviewSelection::summary());
    EXPECT_TRUE(holds<SummaryDetail>(inspector));
}

TEST_F(InspectorTest, aSelectionThatIsNotInTheDayShowsNothing)
{
    OverviewInspector inspector(*model);
    model->setSelection(OverviewSelection::note(99));
    EXPECT_THAT(textsOf(inspector), IsEmpty());
    // A clip a private rule hides is not found, though it is among the day's stored clips.
    model->setPrivate(true, std::string_view("news.example"));
    model->load();
    model->setSelection(OverviewSelection::clip(1));
    EXPECT_THAT(textsOf(inspector), IsEmpty());
}

TEST_F(InspectorTest, withoutALoadedDayTheColumnIsEmpty)
{
    makeModel(false);
    OverviewInspector inspector(*model);
    model->setSelection(OverviewSelection::note(1));
    EXPECT_EQ(inspector.detail(), nullptr);
    EXPECT_THAT(textsOf(inspector), IsEmpty());
}

TEST_F(InspectorTest, anotherScreenshotStartsWithItsEditorClosed)
{
    OverviewInspector inspector(*model);
    model->setSelection(OverviewSelection::screenshot(2));
    buttonNamed(inspector, "Edit Note")->click();
    auto* field = inspector.findChild<QPlainTextEdit*>("noteField");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, " more");
    model->setSelection(OverviewSelection::screenshot(7));
    EXPECT_EQ(inspector.findChild<QPlainTextEdit*>("noteField"), nullptr);
    EXPECT_TRUE(shows(inspector, "Check the release date"));
    EXPECT_THAT(host->screenshotNotes, IsEmpty());
}

TEST_F(InspectorTest, aReloadKeepsTheOpenEditorAndItsText)
{
    OverviewInspector inspector(*model);
    model->setSelection(OverviewSelection::screenshot(2));
    buttonNamed(inspector, "Edit Note")->click();
    QTest::keyClicks(inspector.findChild<QPlainTextEdit*>("noteField"), "!");
    execute(*host->db, "UPDATE analyses SET response = 'A new description'");
    model->load();
    ASSERT_NE(inspector.findChild<QPlainTextEdit*>("noteField"), nullptr);
    EXPECT_EQ(inspector.findChild<QPlainTextEdit*>("noteField")->toPlainText(), "cache design!");
}

TEST_F(InspectorTest, theNoteFieldGrowsWithItsLines)
{
    ScreenshotDetail detail(*model, 2);
    detail.resize(340, 900);
    detail.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&detail));
    buttonNamed(detail, "Edit Note")->click();
    auto* field = detail.findChild<QPlainTextEdit*>("noteField");
    ASSERT_NE(field, nullptr);
    QApplication::processEvents();
    const int oneLine = field->height();
    field->setPlainText("cache design\nsecond\nthird\nfourth\nfifth");
    QApplication::processEvents();
    EXPECT_GE(field->height(), oneLine + 4 * field->fontMetrics().lineSpacing());
    EXPECT_FALSE(field->verticalScrollBar()->isVisible());
    field->setPlainText("short");
    QApplication::processEvents();
    EXPECT_EQ(field->height(), oneLine);
}

TEST_F(InspectorTest, aRuleTheControlsListReadsAsInTheSettings)
{
    const ForegroundState chrome{"com.google.Chrome", "Google Chrome", std::string("Release notes"),
                                 std::string("https://www.news.example/release")};
    PrivateControls controls(*model, chrome);
    const PrivateRule byTitle(Uuid::random(), std::nullopt, std::nullopt, std::nullopt, std::string("release"));
    model->addRule(byTitle);
    const auto labels = controls.findChildren<PrivateRuleLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->texts(), QStringList{"Title contains \u201crelease\u201d"});
}

TEST_F(InspectorTest, aMarkedMomentShowsItsNoteDescriptionWindowAndMeeting)
{
    ScreenshotDetail detail(*model, 2);
    EXPECT_THAT(labelNamed(detail, "heading")->text().toStdString(), HasSubstr("Marked Moment \u00b7 10:15"));
    EXPECT_TRUE(shows(detail, "cache design"));
    EXPECT_TRUE(shows(detail, "Whiteboard sketch"));
    EXPECT_TRUE(shows(detail, "Microsoft Teams"));
    EXPECT_TRUE(shows(detail, "Design review, 10:00 \u2013 10:30"));
    EXPECT_TRUE(buttonNamed(detail, "Edit Note")->isEnabled());
    buttonNamed(detail, "Meeting Notes")->click();
    EXPECT_THAT(host->openedMeetingNotes, ElementsAre(1));
}

TEST_F(InspectorTest, theImageIsShownOnlyFromAFileInsideTheDataFolder)
{
    const std::filesystem::path shots = host->folder / "shots" / "2025-03-12";
    std::filesystem::create_directories(shots);
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString((shots / "10-15-00.jpg").string())));
    ScreenshotDetail shown(*model, 2);
    auto* open = shown.findChild<QPushButton*>("openScreenshot");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->toolTip(), "Open screenshot");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.findChild<QLabel*>("picture") != nullptr; }));

    // A stored path that leads out of the data folder is not read, even where a file waits.
    ASSERT_TRUE(image.save(QString::fromStdString((host->folder.parent_path() / "outside.jpg").string())));
    execute(*host->db, "UPDATE screenshots SET path = '../outside.jpg' WHERE id = 2");
    model->load();
    ScreenshotDetail outside(*model, 2);
    EXPECT_EQ(outside.findChild<QPushButton*>("openScreenshot"), nullptr);
}

TEST_F(InspectorTest, aMarkedMomentsPictureIsScaledToTheColumnNotCropped)
{
    const std::filesystem::path shots = host->folder / "shots" / "2025-03-12";
    std::filesystem::create_directories(shots);
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString((shots / "10-15-00.jpg").string())));
    ScreenshotDetail shown(*model, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.findChild<QLabel*>("picture") != nullptr; }));
    auto* picture = shown.findChild<QLabel*>("picture");
    ASSERT_TRUE(picture->hasHeightForWidth());
    // In a column 200 wide the whole picture shows, 200 by 125.
    EXPECT_NEAR(picture->heightForWidth(200), 125, 1);
    EXPECT_EQ(picture->minimumSizeHint().width(), 0);
}

TEST_F(InspectorTest, theDetailIsBuiltBeforeItsPictureIsDecodedAndShowsItAtTheNextTurnsOfTheLoop)
{
    const std::filesystem::path shots = host->folder / "shots" / "2025-03-12";
    std::filesystem::create_directories(shots);
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString((shots / "10-15-00.jpg").string())));
    auto shown = std::make_unique<ScreenshotDetail>(*model, 2);
    EXPECT_EQ(shown->findChild<QLabel*>("picture"), nullptr);
    EXPECT_NE(shown->findChild<QLabel*>("picturePlaceholder"), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->findChild<QLabel*>("picture") != nullptr; }));
    EXPECT_EQ(shown->findChild<QLabel*>("picturePlaceholder"), nullptr);

    // Built again, as every change of the day does, the detail shows the decoded picture at once. A
    // detail closed before its picture arrives is left alone (the address sanitizer fails a late use).
    ScreenshotDetail again(*model, 2);
    EXPECT_NE(again.findChild<QLabel*>("picture"), nullptr);
    std::filesystem::copy_file(shots / "10-15-00.jpg", shots / "10-16-00.jpg");
    execute(*host->db, "UPDATE screenshots SET path = 'shots/2025-03-12/10-16-00.jpg' WHERE id = 2");
    model->load();
    shown = std::make_unique<ScreenshotDetail>(*model, 2);
    shown.reset();
    ThumbnailCache::shared().waitForDone();
    QCoreApplication::processEvents();
}

TEST_F(InspectorTest, aPeriodicScreenshotHasNoNoteButton)
{
    ScreenshotDetail detail(*model, 1);
    EXPECT_THAT(labelNamed(detail, "heading")->text().toStdString(), HasSubstr("Screenshot \u00b7 08:10"));
    EXPECT_EQ(buttonNamed(detail, "Add Note"), nullptr);
    EXPECT_EQ(buttonNamed(detail, "Edit Note"), nullptr);
    EXPECT_EQ(detail.findChild<QPushButton*>("openScreenshot"), nullptr);
    EXPECT_TRUE(shows(detail, "plan.md"));
}

TEST_F(InspectorTest, aMomentWaitingForItsNoteCannotBeGivenOneHere)
{
    ScreenshotDetail detail(*model, 8);
    ASSERT_NE(buttonNamed(detail, "Add Note"), nullptr);
    EXPECT_FALSE(buttonNamed(detail, "Add Note")->isEnabled());
    EXPECT_TRUE(shows(detail, "Waiting for note"));
}

TEST_F(InspectorTest, savingANoteWritesOnlyAChangedText)
{
    ScreenshotDetail detail(*model, 2);
    buttonNamed(detail, "Edit Note")->click();
    QTest::keyClicks(detail.findChild<QPlainTextEdit*>("noteField"), "  ");
    buttonNamed(detail, "Save")->click();
    EXPECT_THAT(host->screenshotNotes, IsEmpty());
    EXPECT_EQ(detail.findChild<QPlainTextEdit*>("noteField"), nullptr);

    buttonNamed(detail, "Edit Note")->click();
    detail.findChild<QPlainTextEdit*>("noteField")->setPlainText(" \n ");
    QTest::keyClick(detail.findChild<QPlainTextEdit*>("noteField"), Qt::Key_Return);
    ASSERT_EQ(host->screenshotNotes.size(), 1u);
    EXPECT_EQ(host->screenshotNotes.front(), (std::pair<std::int64_t, std::string>{2, " \n "}));
    EXPECT_THAT(model->data()->screenshots, Contains(host->notedScreenshots.at(0))); // the row the view holds

    buttonNamed(detail, "Edit Note")->click();
    QTest::keyClicks(detail.findChild<QPlainTextEdit*>("noteField"), "x");
    QTest::keyClick(detail.findChild<QPlainTextEdit*>("noteField"), Qt::Key_Escape);
    EXPECT_EQ(host->screenshotNotes.size(), 1u);
}

TEST_F(InspectorTest, aRunningMeetingEndsNowInTheScreenshotsMeetingRow)
{
    execute(*host->db, "UPDATE meetings SET ended_at = NULL WHERE id = 1");
    clock.set(at(10, 25));
    model->load();
    ScreenshotDetail detail(*model, 2);
    EXPECT_TRUE(shows(detail, "Design review, 10:00 \u2013 now"));
}

struct UrlCase {
    const char* name;
    const char* url;
    bool link;
};

void PrintTo(const UrlCase& c, std::ostream* out)
{
    *out << c.name;
}

class SpanUrls : public InspectorTest, public testing::WithParamInterface<UrlCase> {};

TEST_P(SpanUrls, becomeALinkOnlyForTheWebSchemesAsWritten)
{
    execute(*host->db, std::string("UPDATE focus_spans SET url = '") + GetParam().url +
                           "' WHERE bundle_id = 'com.google.Chrome'");
    model->load();
    SpanDetail detail(*model, spanStartingAt(at(15, 0)));
    EXPECT_EQ(detail.findChild<QPushButton*>("pageLink") != nullptr, GetParam().link);
    EXPECT_EQ(detail.findChild<QLabel*>("pageText") != nullptr, !GetParam().link);
    EXPECT_TRUE(shows(detail, GetParam().url));
}

INSTANTIATE_TEST_SUITE_P(SpanDetail, SpanUrls,
                         testing::Values(UrlCase{"https", "https://news.example/release", true},
                                         UrlCase{"http", "http://news.example/", true},
                                         UrlCase{"capitals", "HTTPS://news.example/", false},
                                         UrlCase{"file", "file:///etc/passwd", false},
                                         UrlCase{"about", "about:blank", false},
                                         UrlCase{"script", "javascript:alert(1)", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long address wraps inside the inspector's column, even one with nowhere to break: it once asked
// for its whole width and cut every text of the column at the right.
TEST_F(InspectorTest, aLongAddressWrapsInsideTheColumn)
{
    const std::string address = "https://intranet.example/" + std::string(200, 'q');
    execute(*host->db, "UPDATE focus_spans SET url = '" + address + "' WHERE bundle_id = 'com.google.Chrome'");
    model->load();
    SpanDetail detail(*model, spanStartingAt(at(15, 0)));
    EXPECT_LE(detail.minimumSizeHint().width(), 280);
    detail.resize(280, 600);
    detail.show();
    QCoreApplication::processEvents();
    const auto* link = detail.findChild<QPushButton*>("pageLink");
    ASSERT_NE(link, nullptr);
    EXPECT_LE(link->width(), detail.width());
    const QStringList lines = link->text().split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()).toStdString(), address);
    for (const QString& line : lines)
        EXPECT_LE(neededWidth(link->font(), line), link->width()) << line.toStdString();
    EXPECT_GE(link->height(), static_cast<int>(lines.size()) * link->fontMetrics().lineSpacing());
}

TEST_F(InspectorTest, aSpanShowsItsAppTitleTimeAndActiveTime)
{
    SpanDetail detail(*model, spanStartingAt(at(15, 0)));
    EXPECT_TRUE(shows(detail, "Google Chrome"));
    EXPECT_TRUE(shows(detail, "Release notes"));
    EXPECT_TRUE(shows(detail, "15:00 \u2013 15:20"));
    EXPECT_TRUE(shows(detail, "20 min"));
    EXPECT_EQ(detail.findChild<QPushButton*>("pageLink")->toolTip(), "Open in Google Chrome");
}

// An application has one colour in the window: the inspector's swatches, bars and small timelines
// take the timeline's (they once had a palette of their own, so Chrome was indigo above and teal here).
TEST_F(InspectorTest, anApplicationHasItsTimelineColourInTheInspector)
{
    const ActivityAggregator& aggregator = *model->aggregator();
    ASSERT_GT(aggregator.appTotals().size(), 4u);
    for (const TimeTotal& app : aggregator.appTotals())
        EXPECT_EQ(DetailStyle::appColor(app.id, aggregator), TimelineChart::color(app.id, aggregator)) << app.id;
    SpanDetail detail(*model, spanStartingAt(at(15, 0)));
    const auto* swatch = detail.findChild<QLabel*>("swatch");
    ASSERT_NE(swatch, nullptr);
    EXPECT_THAT(swatch->styleSheet().toStdString(),
                HasSubstr(TimelineChart::color("com.google.Chrome", aggregator).name().toStdString()));
}

TEST_F(InspectorTest, privateControlsFollowTheRulesAndListTheOthers)
{
    const ForegroundState chrome{"com.google.Chrome", "Google Chrome", std::string("Release notes"),
                                 std::string("https://www.news.example/release")};
    PrivateControls controls(*model, chrome);
    EXPECT_TRUE(shows(controls, "Mark news.example as private"));
    EXPECT_THAT(labelNamed(controls, "privateStatus")->text().toStdString(), HasSubstr("Included in the summary"));

    // A rule by title alone makes it private with both switches off, and is listed to be removed.
    model->addRule(PrivateRule(Uuid::random(), std::nullopt, std::nullopt, std::nullopt, std::string("release")));
    EXPECT_THAT(labelNamed(controls, "privateStatus")->text().toStdString(), ::testing::EndsWith("Private"));
    EXPECT_FALSE(static_cast<QCheckBox*>(buttonNamed(controls, "Mark app as private"))->isChecked());
    EXPECT_FALSE(static_cast<QCheckBox*>(buttonNamed(controls, "Mark news.example as private"))->isChecked());
    ASSERT_NE(buttonNamed(controls, "Remove"), nullptr);
    buttonNamed(controls, "Remove")->click();
    EXPECT_TRUE(model->privateRules().isEmpty());

    buttonNamed(controls, "Mark news.example as private")->click();
    EXPECT_TRUE(static_cast<QCheckBox*>(buttonNamed(controls, "Mark news.example as private"))->isChecked());
    EXPECT_EQ(buttonNamed(controls, "Remove"), nullptr);
    buttonNamed(controls, "Mark app as private")->click();
    EXPECT_EQ(host->storedRules().size(), 2u);

    const ForegroundState editor{"org.gnome.TextEditor", "Text Editor", std::string("plan.md"), std::nullopt};
    PrivateControls plain(*model, editor);
    // The status, the app switch and the explanation: no domain switch and no other rules.
    EXPECT_EQ(textsOf(plain).size(), 3u);
}

TEST_F(InspectorTest, anAppDetailShowsShareTopEntriesAndPrivacy)
{
    AppDetail editor(*model, "org.gnome.TextEditor");
    EXPECT_TRUE(shows(editor, "Top Titles"));
    EXPECT_THAT(labelNamed(editor, "share")->text().toStdString(), ::testing::EndsWith(" % of active time"));
    EXPECT_EQ(editor.findChildren<QLabel*>("topEntry").size(), 1);
    EXPECT_EQ(editor.findChildren<QPushButton*>("lockOpen").size(), 0);
    auto* timeline = editor.findChild<MiniTimeline*>();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->range(), (InstantRange{at(8, 0), at(18, 0)}));
    EXPECT_EQ(timeline->markCount(), 3u);

    AppDetail chrome(*model, "com.google.Chrome");
    EXPECT_TRUE(shows(chrome, "Top Domains"));
    auto* lock = chrome.findChild<QPushButton*>("lockOpen");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->toolTip(), "Mark news.example as private");
    lock->click();
    ASSERT_NE(chrome.findChild<QPushButton*>("lockClosed"), nullptr);
    EXPECT_EQ(chrome.findChild<QPushButton*>("lockClosed")->toolTip(), "Remove the private rule for news.example");
    EXPECT_EQ(chrome.findChild<MiniTimeline*>()->range(), timeline->range());
}

TEST_F(InspectorTest, theAppSwitchMarksTheWholeAppAndTheButtonShowsItsEntries)
{
    AppDetail editor(*model, "org.gnome.TextEditor");
    auto* whole = static_cast<QCheckBox*>(buttonNamed(editor, "Mark app as private"));
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(whole->isChecked());
    whole->click();
    ASSERT_TRUE(model->appRule("org.gnome.TextEditor"));
    EXPECT_TRUE(static_cast<QCheckBox*>(buttonNamed(editor, "Mark app as private"))->isChecked());
    buttonNamed(editor, "Mark app as private")->click();
    EXPECT_FALSE(model->appRule("org.gnome.TextEditor"));

    buttonNamed(editor, "Show in Activity")->click();
    EXPECT_EQ(model->view(), OverviewModel::DayView::activity);
    EXPECT_EQ(model->selection(), OverviewSelection::span(spanStartingAt(at(8, 0))));
}

TEST_F(InspectorTest, aBrowserWithoutAddressesHasNoDomains)
{
    execute(*host->db, "UPDATE focus_spans SET url = NULL");
    model->load();
    AppDetail chrome(*model, "com.google.Chrome");
    EXPECT_TRUE(shows(chrome, "No URLs recorded"));
}

TEST_F(InspectorTest, dayTotalsCountTheDayInTiles)
{
    DayTotals totals(*model);
    EXPECT_TRUE(shows(totals, "Wed 12 Mar"));
    EXPECT_TRUE(shows(totals, "Meetings"));
    EXPECT_TRUE(shows(totals, "2"));
    EXPECT_TRUE(shows(totals, "8"));
    EXPECT_TRUE(shows(totals, "Select a moment, meeting, entry or app to see its details."));
    EXPECT_TRUE(shows(totals, "Apps"));

    // An empty day reads as the page reads it, not as a little activity.
    model->select(fixtureDay().adding(-5));
    totals.refresh();
    EXPECT_TRUE(shows(totals, "Nothing was tracked on Fri 7 Mar 2025."));
    EXPECT_FALSE(shows(totals, "<1 min"));
    EXPECT_FALSE(shows(totals, "Apps"));

    // Half a minute in front is under a minute of activity.
    const Seconds fiveDays(5 * 86400.0);
    addSpan(at(9, 0) - fiveDays, at(9, 0, 30) - fiveDays, "org.example.Left");
    model->load();
    totals.refresh();
    EXPECT_FALSE(shows(totals, "Nothing was tracked on Fri 7 Mar 2025."));
    EXPECT_TRUE(shows(totals, "<1 min"));
    EXPECT_TRUE(shows(totals, "Select a moment, meeting, entry or app to see its details."));
}

// In its window the column refreshes its detail once for all the changes of a turn (a day switch brings
// several), before the window paints, and then shows the day the changes ended on.
TEST_F(InspectorTest, inAWindowTheDetailIsRefreshedOnceAfterTheChangesOfATurn)
{
    QWidget window;
    auto* inspector = new OverviewInspector(*model, &window);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(holds<DayTotals>(*inspector));
    ASSERT_TRUE(shows(*inspector, "Wed 12 Mar"));

    model->select(fixtureDay().adding(-5));
    model->load();
    EXPECT_TRUE(shows(*inspector, "Wed 12 Mar")) << "refreshed during the changes";
    // The refresh, then the showing of the rows it added to the shown column.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_TRUE(holds<DayTotals>(*inspector));
    EXPECT_FALSE(shows(*inspector, "Wed 12 Mar"));
    EXPECT_TRUE(shows(*inspector, "Nothing was tracked on Fri 7 Mar 2025."));
}

TEST_F(InspectorTest, theSummaryDetailShowsTheNewestVersion)
{
    SummaryDetail empty(*model);
    EXPECT_THAT(textsOf(empty), ElementsAre(HasSubstr("Day summary \u00b7 Wed 12 Mar")));
    addSummary("2025-03-12", at(18, 0), "Old.");
    addSummary("2025-03-12", at(18, 1), "New.");
    model->load();
    model->setSelectedSummaryId(model->summaries().front().id);
    SummaryDetail detail(*model);
    EXPECT_THAT(textsOf(detail), Contains(HasSubstr("New.")));
}

TEST_F(InspectorTest, aClipDetailShowsItsAddressTimesAndVersions)
{
    storePageDigest(1, at(15, 20), "First digest.", "");
    storePageDigest(1, at(15, 40), "Second digest.");
    model->load();
    ClipDetail detail(*model, 1);
    EXPECT_TRUE(shows(detail, "https://news.example/release"));
    EXPECT_TRUE(shows(detail, "15:02"));
    EXPECT_TRUE(shows(detail, "15:15"));
    EXPECT_TRUE(shows(detail, "Updated"));
    auto* menu = detail.findChild<QComboBox*>("versionMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->itemText(0), "Version 2");
    EXPECT_EQ(menu->itemText(1), "Version 1");
    EXPECT_THAT(textsOf(detail), Contains(HasSubstr("Second digest.")));
    menu->activated(1);
    EXPECT_THAT(textsOf(detail), Contains(HasSubstr("First digest.")));
    EXPECT_TRUE(shows(detail, "unknown"));
    buttonNamed(detail, "Open in Window")->click();
    EXPECT_THAT(host->openedClipWindows, ElementsAre(1));

    ClipDetail once(*model, 2);
    EXPECT_FALSE(shows(once, "Updated"));
    EXPECT_TRUE(shows(once, "No digest"));
    EXPECT_TRUE(shows(once, "Generate"));
}

} // namespace
} // namespace quillmere::test
