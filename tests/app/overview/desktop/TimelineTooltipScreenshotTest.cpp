// The timeline's tooltip over a page in the browser and over a meeting, drawn by the session's X
// server and saved as pictures to look at; each checked for the lines and styles it shows.
#include "app/overview/TimelineChart.h"
#include "app/overview/TimelineTooltipView.h"
#include "tests/app/overview/widgets/OverviewWidgetFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

#include <filesystem>

namespace quillmere::test {
namespace {

class TimelineTooltipScreenshotTest : public OverviewWidgetFixture {
protected:
    void SetUp() override
    {
        OverviewWidgetFixture::SetUp();
        makeModel();
        model->select(fixtureDay());
    }

    // Moves the pointer to a time in a row, waits for the tooltip and saves the chart with it.
    QStringList hoverAndSave(TimelineChart& chart, Instant time, TimelineLayout::Row row, const char* name)
    {
        const TimelineLayout& layout = *chart.layout();
        const auto band = layout.band(row, 0.85);
        // The plot's inset in the chart: 12 points from the left, 8 from the top.
        const QPoint at(static_cast<int>(12 + layout.x(time)), static_cast<int>(8 + band.y + 4));
        QTest::mouseMove(&chart, at);
        QTest::qWait(100);
        const std::filesystem::path folder(QUILLMERE_SCREENSHOTS);
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(host.grab().save(QString::fromStdString((folder / name).string()), "PNG"));
        QStringList names;
        for (const QLabel* label : chart.tooltip()->lineLabels())
            names << label->objectName();
        return names;
    }

    QWidget host;
};

TEST_F(TimelineTooltipScreenshotTest, showsAPageAndAMeetingInTheirOwnStyles)
{
    ASSERT_NE(qgetenv("DISPLAY"), "");
    auto* chart = new TimelineChart(*model);
    auto* column = new QVBoxLayout(&host);
    column->addWidget(chart);
    column->addStretch(1);
    host.resize(1000, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(chart->layout());

    const QStringList page =
        hoverAndSave(*chart, at(15, 10), TimelineLayout::Row::activity, "timeline-tooltip-page.png");
    EXPECT_THAT(page, testing::ElementsAre("heading", "body", "secondary", "time"));
    ASSERT_TRUE(chart->tooltip()->isVisible());
    const auto lines = chart->tooltip()->lineLabels();
    EXPECT_EQ(lines[0]->text(), "Google Chrome");
    EXPECT_EQ(lines[1]->text(), "Release notes");
    EXPECT_EQ(lines[2]->text(), "https://news.example/release");
    EXPECT_GT(lines[0]->font().pointSizeF(), lines[3]->font().pointSizeF());

    const QStringList meeting =
        hoverAndSave(*chart, at(10, 15), TimelineLayout::Row::meetings, "timeline-tooltip-meeting.png");
    EXPECT_THAT(meeting, testing::ElementsAre("heading", "time", "monospacedNotes"));
    EXPECT_EQ(chart->tooltip()->lineLabels()[0]->text(), "Design review");
    EXPECT_EQ(chart->tooltip()->lineLabels()[2]->text(), "Talked about the cache.");
    // The card stays inside the chart.
    EXPECT_TRUE(chart->rect().contains(chart->tooltip()->geometry()));
}

} // namespace
} // namespace quillmere::test
