#include "app/details/MiniTimeline.h"

#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/overview/ClockTime.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmere {

MiniTimeline::MiniTimeline(const DayData& data, const ActivityAggregator& aggregator, std::string bundleId,
                           TimeZone zone, QWidget* parent)
    : QWidget(parent)
    , m_range(DetailTexts::miniTimelineRange(data, zone))
    , m_zone(std::move(zone))
{
    setObjectName("miniTimeline");
    setFixedHeight(64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const MergedSpan& span : aggregator.merged()) {
        if (bundleId.empty() || span.state.bundleId == bundleId)
            m_spans.push_back({span.start, span.end, DetailStyle::appColor(span.state.bundleId, aggregator)});
    }
    for (const DayScreenshot& shot : data.screenshots) {
        if (shot.isMarked())
            m_marks.push_back(shot.takenAt);
    }
}

QSize MiniTimeline::sizeHint() const
{
    return {240, 64};
}

void MiniTimeline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot(0, 0, width(), height() - 16);
    QColor background = DetailStyle::color(DetailStyle::Tone::secondary);
    background.setAlphaF(0.08f);
    painter.fillRect(plot, background);
    const double span = std::max(1.0, (m_range.end - m_range.start).count());
    const auto xOf = [&](Instant instant) { return plot.left() + (instant - m_range.start).count() / span * plot.width(); };

    // Grid lines and labels on the even hours.
    QColor grid = DetailStyle::color(DetailStyle::Tone::secondary);
    grid.setAlphaF(0.25f);
    painter.setFont(DetailStyle::font(DetailStyle::Font::caption));
    for (Instant tick : DetailTexts::miniTimelineMarks(m_range, m_zone)) {
        const double x = xOf(tick);
        painter.setPen(grid);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(DetailStyle::color(DetailStyle::Tone::secondary));
        const QString text = QString::fromStdString(formatClockHour(tick, m_zone));
        painter.drawText(QRectF(x + 2, plot.bottom(), 30, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    const double rowHeight = plot.height() / 2;
    for (const Run& run : m_spans) {
        const double left = xOf(run.start);
        const double right = std::max(left + 1.0, xOf(run.end));
        painter.fillRect(QRectF(left, plot.top() + rowHeight * 0.2, right - left, rowHeight * 0.6), run.color);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(DetailStyle::color(DetailStyle::Tone::orange));
    for (Instant mark : m_marks)
        painter.drawEllipse(QPointF(xOf(mark), plot.top() + rowHeight * 1.5), 3.5, 3.5);
}

} // namespace quillmere
