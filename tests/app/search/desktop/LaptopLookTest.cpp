// The overview window as a new user meets it on a 1366x768 laptop in American English (a 12-hour
// clock): drawn by the session's X server and saved as pictures to look at (build/screenshots). Each
// picture is checked for the texts it is there to show: drawn whole, none cut at an edge.
#include "app/overview/DetailListView.h"
#include "app/overview/OverviewWindow.h"
#include "app/overview/TimelineChart.h"
#include "app/overview/TimelineTooltipView.h"
#include "app/widgets/MiddleElidedLabel.h"
#include "app/widgets/TextFit.h"
#include "tests/app/search/OverviewWindowParts.h"
#include "tests/app/search/desktop/LoopbackSearchFixture.h"
#include "tests/app/search/desktop/OverviewPicture.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DefaultLocale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>


namespace quillmere::test {
namespace {

// The label draws its whole text: each of its lines fits its width, and it is as tall as they are.
void expectWhole(const QLabel& label)
{
    EXPECT_TRUE(label.isVisible()) << label.text().toStdString();
    const QRect area = label.contentsRect();
    const auto lines = label.wordWrap() ? wrappedLines(label.text(), label.font(), area.width())
                                        : label.text().split(QLatin1Char('\n'));
    for (const QString& line : lines)
        EXPECT_LE(neededWidth(label.font(), line), area.width()) << line.toStdString();
    EXPECT_GE(area.height(), static_cast<int>(lines.size()) * label.fontMetrics().height())
        << label.text().toStdString();
}

class LaptopLookTest : public LoopbackSearchFixture {
protected:
    void TearDown() override
    {
        window.reset();
        LoopbackSearchFixture::TearDown();
    }

    // The window filling the laptop's screen, on a page of the fixture day.
    void showWindow(OverviewModel::DayView view)
    {
        ASSERT_NE(qgetenv("DISPLAY"), "") << "needs the desktop session (scripts/desktop-session)";
        window = std::make_unique<OverviewWindow>(*model, overviewWindowParts(*model, *host));
        window->resize(1366, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        model->setView(view);
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            loop.runPending();
            QApplication::processEvents();
        }
    }

    void save(const char* name)
    {
        saveOverviewPicture(*window, name, [this] { settle(); });
    }

    // Moves the pointer over the timeline's activity row at a time, as a person's mouse does.
    static void pointAt(TimelineChart& chart, Instant time)
    {
        const TimelineLayout& layout = *chart.layout();
        const auto band = layout.band(TimelineLayout::Row::activity, 0.85);
        // The plot's inset in the chart: 12 points from the left, 8 from the top.
        QTest::mouseMove(&chart, QPoint(static_cast<int>(12 + layout.x(time)), static_cast<int>(8 + band.y + 6)));
        QTest::qWait(50);
    }

    // The card under the pointer shows the lines of the hovered bar, each whole inside it.
    static void expectTooltipOf(const TimelineChart& chart, const QString& app)
    {
        const TimelineTooltipView& card = *chart.tooltip();
        ASSERT_TRUE(card.isVisible()) << app.toStdString();
        const auto labels = card.lineLabels();
        ASSERT_EQ(labels.size(), chart.tooltipTexts().size());
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front()->text(), app);
        for (const QLabel* label : labels) {
            expectWhole(*label);
            EXPECT_TRUE(card.contentsRect().contains(label->geometry())) << label->text().toStdString();
        }
    }

    const DefaultLocale american{"en_US"};
    std::unique_ptr<OverviewWindow> window;
};

TEST_F(LaptopLookTest, theTooltipFollowsThePointerFromBarToBar)
{
    ASSERT_NO_FATAL_FAILURE(showWindow(OverviewModel::DayView::activity));
    TimelineChart& chart = *window->timeline();
    ASSERT_TRUE(chart.layout());
    // From the bank's bar to the text editor's right after it, then along the editor's bar.
    pointAt(chart, at(12, 15));
    expectTooltipOf(chart, "Bank");
    pointAt(chart, at(12, 35));
    save("laptop-tooltip-next-bar.png");
    expectTooltipOf(chart, "Text Editor");
    pointAt(chart, at(12, 50));
    save("laptop-tooltip-along-a-bar.png");
    expectTooltipOf(chart, "Text Editor");
    EXPECT_EQ(chart.tooltip()->lineLabels().back()->text().toStdString(),
              DayEntryList::timeRange(at(12, 30), at(13, 0), calendar()));
}

TEST_F(LaptopLookTest, theActivityListShowsEachRangeWithBothMarkers)
{
    ASSERT_NO_FATAL_FAILURE(showWindow(OverviewModel::DayView::activity));
    save("laptop-activity-ranges.png");
    const DetailListView& list = *window->detailList();
    int ranges = 0;
    for (const DayEntry& entry : list.entries()->entries()) {
        const QWidget* row = list.row(entry.id());
        if (entry.kind != DayEntry::Kind::span || !row->isVisible()
            || !list.viewport()->rect().intersects(QRect(row->mapTo(list.viewport(), QPoint()), row->size())))
            continue;
        const auto* time = row->findChild<QLabel*>("timeColumn");
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->text().count(QStringLiteral("M")), 2) << time->text().toStdString();
        expectWhole(*time);
        ++ranges;
    }
    EXPECT_GE(ranges, 2);
}

TEST_F(LaptopLookTest, aMarkedMomentsCardShowsWholeLinesOfItsNote)
{
    execute(*host->db, "UPDATE screenshots SET note = 'Whiteboard sketch of the cache design with the two layers, "
                       "the eviction rules and who owns the migration after the release' WHERE kind = 'marked'");
    ASSERT_NO_FATAL_FAILURE(showWindow(OverviewModel::DayView::summary));
    save("laptop-summary-card.png");
    const auto cards = window->findChildren<QFrame*>("momentCard");
    ASSERT_EQ(cards.size(), 3);
    for (const QFrame* card : cards) {
        const auto* note = card->findChild<QLabel*>("note");
        ASSERT_NE(note, nullptr);
        expectWhole(*note);
        EXPECT_EQ(note->text().count(QLatin1Char('\n')), 1) << note->text().toStdString();
        EXPECT_TRUE(note->text().endsWith(QStringLiteral("\u2026"))) << note->text().toStdString();
        EXPECT_TRUE(card->rect().contains(QRect(note->mapTo(card, QPoint()), note->size())));
    }
}

TEST_F(LaptopLookTest, theDayListGivesAnAddressTheWidthOfItsRow)
{
    const std::string address = "https://docs.example.org/guides/release/2025/checklist-for-the-installer.html";
    execute(*host->db, "UPDATE focus_spans SET url = '" + address + "' WHERE bundle_id = 'com.google.Chrome'");
    ASSERT_NO_FATAL_FAILURE(showWindow(OverviewModel::DayView::activity));
    DetailListView& list = *window->detailList();
    const DayEntry* chrome = nullptr;
    for (const DayEntry& entry : list.entries()->entries()) {
        if (entry.kind == DayEntry::Kind::span && entry.date == at(15, 0))
            chrome = &entry;
    }
    ASSERT_NE(chrome, nullptr);
    QWidget* row = list.row(chrome->id());
    list.ensureWidgetVisible(row, 0, 200);
    settle();
    save("laptop-day-list-address.png");
    const auto* link = row->findChild<QPushButton*>("spanLink");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text().toStdString(), address);
    EXPECT_LE(neededWidth(link->font(), link->text()), link->width());
}

// A long address of a selected page wraps in the inspector's column, and the column's other texts stay
// inside it.
TEST_F(LaptopLookTest, theInspectorWrapsALongAddressInsideItsColumn)
{
    const std::string address = "https://docs.example.org/guides/release/2025/checklist-for-the-installer-and-the-"
                                "translations-of-the-settings-window.html";
    execute(*host->db, "UPDATE focus_spans SET url = '" + address + "' WHERE bundle_id = 'com.google.Chrome'");
    ASSERT_NO_FATAL_FAILURE(showWindow(OverviewModel::DayView::activity));
    for (const MergedSpan& span : model->aggregator()->merged()) {
        if (span.start == at(15, 0))
            model->setSelection(OverviewSelection::span(span.id()));
    }
    settle();
    save("laptop-inspector-long-address.png");
    const QWidget& inspector = *window->inspector();
    const auto* link = inspector.findChild<QPushButton*>("pageLink");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text().split(QLatin1Char('\n')).join(QString()).toStdString(), address);
    for (const QString& line : link->text().split(QLatin1Char('\n')))
        EXPECT_LE(neededWidth(link->font(), line), link->width()) << line.toStdString();
    for (const QLabel* label : inspector.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        EXPECT_LE(label->mapTo(&inspector, QPoint(label->width(), 0)).x(), inspector.width())
            << label->text().toStdString();
        if (label->wordWrap())
            expectWhole(*label);
    }
}

} // namespace
} // namespace quillmere::test
