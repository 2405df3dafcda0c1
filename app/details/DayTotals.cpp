#include "app/details/DayTotals.h"

#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/MiniTimeline.h"
#include "app/overview/DurationText.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/OverviewPage.h"
#include "app/overview/UsageBar.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillmere {

namespace {

QFrame* tile(const QString& caption, const QString& value)
{
    using namespace DetailStyle;
    auto* frame = new QFrame;
    frame->setObjectName("tile");
    QColor fill = color(Tone::secondary);
    fill.setAlphaF(0.1f);
    frame->setStyleSheet("QFrame#tile { background: " + fill.name(QColor::HexArgb) + "; border-radius: 10px; }");
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    QLabel* name = label(caption, Font::callout, Tone::secondary);
    name->setObjectName("tileLabel");
    QLabel* figure = label(value, Font::title2, Tone::primary, Weight::bold);
    figure->setFont(DetailStyle::font(Font::title2, Weight::bold));
    figure->setObjectName("tileValue");
    column->addWidget(name);
    column->addWidget(figure);
    return frame;
}

// The day's app shares side by side.
class ShareBar final : public QWidget {
public:
    ShareBar(const std::vector<TimeTotal>& apps, Seconds otherSeconds)
        : m_bar(apps, otherSeconds, 2)
    {
        setObjectName("usageBar");
        setFixedHeight(12);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (const UsageBar::Segment& segment : m_bar.layout(width())) {
            painter.setBrush(DetailStyle::paletteColor(segment.paletteIndex));
            painter.drawRoundedRect(QRectF(segment.x, 0, segment.width, height()), 2, 2);
        }
    }

private:
    UsageBar m_bar;
};

} // namespace

DayTotals::DayTotals(OverviewModel& model, QWidget* parent)
    : DetailPane(16, parent)
    , m_model(model)
{
    refresh();
}

void DayTotals::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    if (!m_model.data() || !m_model.aggregator())
        return;
    const DayData& data = *m_model.data();
    const ActivityAggregator& aggregator = *m_model.aggregator();

    QLabel* title = label(m_model.day().shortTitle(), Font::title3, Tone::primary, Weight::bold);
    title->setObjectName("title");
    column.addWidget(title);
    // The page and the column agree on an empty day: no figures that read as a little activity.
    if (OverviewPage::content(m_model) == OverviewPage::Content::empty) {
        QLabel* empty = label(OverviewPage::emptyDescription(m_model), Font::body, Tone::secondary);
        empty->setObjectName("emptyDay");
        column.addWidget(empty);
        return;
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(tile("Active", qstr(formatDurationShort(aggregator.activeSeconds()))), 0, 0);
    grid->addWidget(tile("Away", qstr(formatDurationShort(DetailTexts::awayTime(data.gaps)))), 0, 1);
    grid->addWidget(tile("Meetings", QString::number(data.meetings.size())), 1, 0);
    grid->addWidget(tile("Screenshots", QString::number(data.screenshots.size())), 1, 1);
    column.addLayout(grid);

    const DetailTexts::TopApps top = DetailTexts::topApps(aggregator.appTotals());
    if (!top.apps.empty()) {
        auto* apps = new QVBoxLayout;
        apps->setSpacing(6);
        apps->addWidget(label(QString("Apps"), Font::headline));
        apps->addWidget(new ShareBar(top.apps, top.otherSeconds));
        column.addLayout(apps);
        auto* timeline = new QVBoxLayout;
        timeline->setSpacing(6);
        timeline->addWidget(label(QString("Timeline"), Font::headline));
        timeline->addWidget(new MiniTimeline(data, aggregator, {}, m_model.calendar()));
        column.addLayout(timeline);
    }
    column.addWidget(label(QString("Select a moment, meeting, entry or app to see its details."), Font::callout,
                           Tone::secondary));
}

} // namespace quillmere
