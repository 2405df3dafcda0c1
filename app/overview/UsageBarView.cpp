#include "app/overview/UsageBarView.h"

#include "app/overview/TimelineChart.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmere {

UsageBarView::UsageBarView(const std::vector<TimeTotal>& apps, Seconds otherSeconds, double spacing, int height,
                           QWidget* parent)
    : QWidget(parent)
    , m_bar(apps, otherSeconds, spacing)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UsageBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
    painter.setClipPath(capsule);
    const auto& palette = TimelineChart::palette();
    for (const UsageBar::Segment& segment : m_bar.layout(width())) {
        const QColor colour = segment.paletteIndex ? palette[*segment.paletteIndex % palette.size()]
                                                   : TimelineChart::otherColor();
        painter.fillRect(QRectF(segment.x, 0, segment.width, height()), colour);
    }
}

} // namespace quillmere
