#include "app/overview/TimelineChart.h"

#include "app/overview/ClockTime.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/TimelineTooltip.h"
#include "app/overview/TimelineTooltipView.h"
#include "app/widgets/Orange.h"
#include "app/widgets/QtText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillmere {

namespace {

constexpr double sidePadding = 12;
constexpr double topPadding = 8;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

TimelineChart::TimelineChart(OverviewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(topPadding + TimelineLayout::plotHeight + axisHeight + legendLineHeight + 8));

    m_tooltip = new TimelineTooltipView(this);
    m_tooltip->hide();

    const auto redraw = [this] {
        rebuild();
        update();
    };
    connect(&m_model, &OverviewModel::aggregatorChanged, this, redraw);
    connect(&m_model, &OverviewModel::dataChanged, this, redraw);
    connect(&m_model, &OverviewModel::selectedTimeChanged, this, qOverload<>(&QWidget::update));
    rebuild();
}

QColor TimelineChart::color(std::string_view bundleId, const ActivityAggregator& aggregator)
{
    const auto index = TimelineLayout::paletteIndex(bundleId, aggregator);
    return index ? palette()[*index % palette().size()] : otherColor();
}

const std::vector<QColor>& TimelineChart::palette()
{
    static const std::vector<QColor> colors{
        QColor(0, 122, 255),   // blue
        QColor(52, 199, 89),   // green
        QColor(255, 149, 0),   // orange
        QColor(255, 45, 85),   // pink
        QColor(48, 176, 199),  // teal
        QColor(88, 86, 214),   // indigo
        QColor(162, 132, 94),  // brown
        QColor(0, 199, 190),   // mint
    };
    return colors;
}

QColor TimelineChart::otherColor()
{
    return QColor(142, 142, 147);
}

QColor TimelineChart::gapColor(DayGap::Kind kind)
{
    switch (kind) {
    case DayGap::Kind::idle: return withAlpha(QColor(255, 204, 0), 0.45);
    case DayGap::Kind::locked: return withAlpha(QColor(175, 82, 222), 0.35);
    case DayGap::Kind::asleep: return withAlpha(QColor(50, 173, 230), 0.35);
    case DayGap::Kind::paused: return withAlpha(otherColor(), 0.3);
    case DayGap::Kind::noData: return withAlpha(QColor(255, 59, 48), 0.3);
    }
    return otherColor();
}

QColor TimelineChart::meetingColor()
{
    return withAlpha(QColor(40, 40, 40), 0.7);
}

QSize TimelineChart::sizeHint() const
{
    return {800, height()};
}

std::vector<TimelineTooltip::Line> TimelineChart::tooltipLines() const
{
    if (!m_hover || !m_layout || !m_model.aggregator())
        return {};
    return TimelineTooltip::lines(*m_hover, *m_layout, *m_model.aggregator(), m_notes, m_model.day().calendar());
}

std::vector<std::string> TimelineChart::tooltipTexts() const
{
    std::vector<std::string> texts;
    for (const auto& line : tooltipLines())
        texts.push_back(line.text);
    return texts;
}

QRectF TimelineChart::plotRect() const
{
    return {sidePadding, topPadding, std::max(1.0, width() - 2 * sidePadding), TimelineLayout::plotHeight};
}

void TimelineChart::rebuild()
{
    m_hover.reset();
    m_tooltip->hide();
    m_layout.reset();
    if (!m_model.aggregator())
        return;
    m_notes = m_model.visibleNotes();
    m_layout.emplace(*m_model.aggregator(), m_notes, m_model.day().calendar(), plotRect().width());
    // As tall as the wrapped legend needs.
    const std::vector<LegendEntry> entries = legend();
    const double legendBottom = entries.empty() ? topPadding + TimelineLayout::plotHeight + axisHeight
                                                : entries.back().at.y() + legendLineHeight;
    setFixedHeight(static_cast<int>(std::ceil(legendBottom + 8)));
    // A reload under a resting pointer shows what is now under it.
    if (m_pointer)
        setHover(m_layout->hitTest(m_pointer->x() - plotRect().left(), m_pointer->y() - plotRect().top()), *m_pointer);
}

QFont TimelineChart::smallFont() const
{
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    return small;
}

std::vector<TimelineChart::LegendEntry> TimelineChart::legend() const
{
    std::vector<LegendEntry> entries;
    if (!m_layout)
        return entries;
    const QFontMetricsF metrics(smallFont());
    const QRectF plot = plotRect();
    double x = plot.left();
    double y = plot.bottom() + axisHeight + 4;
    for (const TimelineLayout::Category& category : m_layout->categories()) {
        QColor swatch = otherColor();
        if (category.kind == TimelineLayout::Category::Kind::gap)
            swatch = gapColor(category.gap);
        else if (category.paletteIndex)
            swatch = palette()[*category.paletteIndex % palette().size()];
        const QString label = qt(category.label);
        const double width = 12 + metrics.horizontalAdvance(label);
        // A new line when this one is full, unless the entry would stand alone on it anyway.
        if (x > plot.left() && x + width > plot.right()) {
            x = plot.left();
            y += legendLineHeight;
        }
        entries.push_back({label, swatch, QPointF(x, y)});
        x += width + 12;
    }
    return entries;
}

void TimelineChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void TimelineChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_layout || !m_model.aggregator())
        return;
    const TimelineLayout& layout = *m_layout;
    const ActivityAggregator& aggregator = *m_model.aggregator();
    const DayData& data = aggregator.data();
    const QRectF plot = plotRect();
    const QPalette& colors = QWidget::palette();
    const auto toWidget = [&](const TimelineLayout::Bar& bar) {
        return QRectF(plot.left() + bar.x, plot.top() + bar.y, bar.width, bar.height);
    };

    // Hour marks with their grid lines and labels; a label is centred on its mark but kept inside the
    // chart, so the first and last are whole.
    painter.setFont(smallFont());
    const QColor grid = withAlpha(colors.color(QPalette::WindowText), 0.12);
    for (const Instant hour : layout.hourMarks()) {
        const double x = plot.left() + layout.x(hour);
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString text = qt(formatClockTime(hour, m_model.day().calendar()));
        const double textWidth = painter.fontMetrics().horizontalAdvance(text) + 2;
        const double left = std::clamp(x - textWidth / 2, 0.0, std::max(0.0, width() - textWidth));
        painter.setPen(colors.color(QPalette::PlaceholderText));
        painter.drawText(QRectF(left, plot.bottom() + 2, textWidth, axisHeight), Qt::AlignHCenter | Qt::AlignTop,
                         text);
    }

    // The item under the pointer keeps full colour; the others of its kind are dimmed.
    const auto dimmed = [this](TimelineLayout::Hit::Kind kind, std::size_t index) {
        return m_hover && m_hover->kind == kind && m_hover->index != index;
    };
    // Meetings, dimmed but the one under the pointer.
    for (std::size_t i = 0; i < data.meetings.size(); ++i) {
        const DayMeeting& meeting = data.meetings[i];
        const QRectF bar = toWidget(layout.meetingBar(meeting));
        painter.setOpacity(dimmed(TimelineLayout::Hit::Kind::meeting, i) ? 0.55 : 1.0);
        painter.fillRect(bar, meetingColor());
        if (layout.showsTitle(meeting)) {
            painter.setPen(colors.color(QPalette::Window));
            painter.drawText(bar.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(qt(meeting.title), Qt::ElideRight,
                                                              static_cast<int>(bar.width() - 4)));
        }
    }
    painter.setOpacity(1.0);

    const TimelineLayout::Bar activity = layout.band(TimelineLayout::Row::activity, 0.85);
    for (const DayGap& gap : data.gaps) {
        const double left = layout.x(std::max(gap.start, layout.xDomain().start));
        const double right = layout.x(std::min(gap.end, layout.xDomain().end));
        if (right > left)
            painter.fillRect(toWidget({left, activity.y, right - left, activity.height}), gapColor(gap.kind));
    }
    const auto& categories = layout.categories();
    for (std::size_t i = 0; i < layout.segments().size(); ++i) {
        const TimelineLayout::Segment& segment = layout.segments()[i];
        QColor fill = otherColor();
        if (segment.lane && *segment.lane < categories.size() && categories[*segment.lane].paletteIndex)
            fill = palette()[*categories[*segment.lane].paletteIndex % palette().size()];
        painter.setOpacity(dimmed(TimelineLayout::Hit::Kind::span, i) ? 0.55 : 1.0);
        painter.fillRect(toWidget({segment.x, activity.y, segment.width, activity.height}), fill);
    }
    painter.setOpacity(1.0);

    const TimelineLayout::Bar shots = layout.band(TimelineLayout::Row::screenshots, 0.6);
    for (const DayScreenshot& shot : data.screenshots) {
        const QColor tick = shot.analysis ? colors.color(QPalette::PlaceholderText) : orange();
        painter.fillRect(toWidget({layout.x(shot.takenAt) - 1, shots.y, 2, shots.height}), tick);
    }
    const TimelineLayout::Bar noteRow = layout.band(TimelineLayout::Row::screenshots, 1.0);
    for (const DayNote& note : m_notes) {
        const QPointF centre(plot.left() + layout.x(note.createdAt), plot.top() + noteRow.y + noteRow.height / 2);
        painter.setPen(QPen(QColor(204, 160, 0), 1.5));
        painter.setBrush(colors.color(QPalette::Window));
        painter.drawEllipse(centre, 7, 7);
        painter.setBrush(QColor(255, 204, 0));
        painter.drawRect(QRectF(centre.x() - 3, centre.y() - 4, 6, 8));
    }

    if (const auto selected = m_model.selectedTime()) {
        const double x = plot.left() + layout.x(*selected);
        QPen rule(QColor(255, 59, 48), 1);
        rule.setDashPattern({3, 2});
        painter.setPen(rule);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }

    // The legend: the lanes, then the kinds of gap, on as many lines as they need.
    for (const LegendEntry& entry : legend()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(entry.swatch);
        painter.drawEllipse(QRectF(entry.at.x(), entry.at.y() + 4, 8, 8));
        painter.setPen(colors.color(QPalette::WindowText));
        painter.drawText(QRectF(entry.at.x() + 12, entry.at.y(), painter.fontMetrics().horizontalAdvance(entry.label) + 2,
                                legendLineHeight),
                         Qt::AlignLeft | Qt::AlignTop, entry.label);
    }
}

void TimelineChart::setHover(std::optional<TimelineLayout::Hit> hit, QPointF at)
{
    const bool changed = hit != m_hover;
    m_hover = hit;
    if (!m_hover) {
        m_tooltip->hide();
    } else {
        // Within one item only the place changes.
        if (changed || m_tooltip->isHidden())
            m_tooltip->setLines(tooltipLines());
        const auto [cx, cy] = TimelineLayout::tooltipPosition(at.x(), at.y(), width(), height(), m_tooltip->width(),
                                                              m_tooltip->height());
        m_tooltip->move(static_cast<int>(cx - m_tooltip->width() / 2.0), static_cast<int>(cy - m_tooltip->height() / 2.0));
        m_tooltip->show();
        m_tooltip->raise();
    }
    if (changed)
        update();
}

void TimelineChart::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_layout)
        return;
    const QRectF plot = plotRect();
    const QPointF at = event->position();
    m_pointer = at;
    setHover(m_layout->hitTest(at.x() - plot.left(), at.y() - plot.top()), at);
}

void TimelineChart::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_pointer.reset();
    setHover(std::nullopt, {});
}

std::optional<TimelineLayout::Click> TimelineChart::clickAt(QPointF at)
{
    if (!m_layout)
        return std::nullopt;
    const QRectF plot = plotRect();
    const TimelineLayout::Click click = m_layout->click(at.x() - plot.left(), at.y() - plot.top());
    if (click.selectedTime)
        m_model.setSelectedTime(click.selectedTime);
    if (click.selection)
        m_model.setSelection(click.selection);
    return click;
}

void TimelineChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        clickAt(event->position());
}

void TimelineChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto click = clickAt(event->position());
    if (!click || !click->selection)
        return;
    if (click->selection->kind == OverviewSelection::Kind::meeting)
        m_model.openMeetingNotes(click->selection->id);
    else if (click->selection->kind == OverviewSelection::Kind::note)
        m_model.openNote(click->selection->id);
}

} // namespace quillmere
