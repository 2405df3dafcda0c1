#pragma once

#include "app/overview/TimelineLayout.h"
#include "app/overview/TimelineTooltip.h"
#include "core/day/ActivityAggregator.h"
#include "core/day/DayNote.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string_view>
#include <vector>


namespace quillmere {

class TimelineTooltipView;

class OverviewModel;

// The strip at the top of the activity page: the day's meetings, the applications in front with the
// absences between them, and the screenshots with the notes, on a time axis, with a legend below.
// The pointer shows a tooltip of the item under it; a click marks a time and selects a meeting or note.
class TimelineChart final : public QWidget {
    Q_OBJECT

public:
    // The legend wraps onto as many lines of this height as its entries need.
    static constexpr double legendLineHeight = 20;
    static constexpr double axisHeight = 18;

    explicit TimelineChart(OverviewModel& model, QWidget* parent = nullptr);

    // The colour of an application everywhere in the window: its lane's palette colour, else gray.
    static QColor color(std::string_view bundleId, const ActivityAggregator& aggregator);
    // Blue, green, orange, pink, teal, indigo, brown, mint.
    static const std::vector<QColor>& palette();
    static QColor otherColor();
    static QColor gapColor(DayGap::Kind kind);
    static QColor meetingColor();

    QSize sizeHint() const override;
    // The layout of the last paint; none without a loaded day.
    const std::optional<TimelineLayout>& layout() const { return m_layout; }
    // The tooltip's lines, and their texts, while the pointer is over an item.
    std::vector<TimelineTooltip::Line> tooltipLines() const;
    std::vector<std::string> tooltipTexts() const;
    const TimelineTooltipView* tooltip() const { return m_tooltip; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // One entry of the legend, placed.
    struct LegendEntry {
        QString label;
        QColor swatch;
        QPointF at;
    };

    void rebuild();
    QRectF plotRect() const;
    QFont smallFont() const;
    // The legend's entries wrapped into the chart's width, from the line below the axis labels.
    std::vector<LegendEntry> legend() const;
    void setHover(std::optional<TimelineLayout::Hit> hit, QPointF at);
    std::optional<TimelineLayout::Click> clickAt(QPointF at);

    OverviewModel& m_model;
    std::vector<DayNote> m_notes;
    std::optional<TimelineLayout> m_layout;
    std::optional<TimelineLayout::Hit> m_hover;
    // Where the pointer is while it is over the chart, so a reload can show its tooltip again.
    std::optional<QPointF> m_pointer;
    TimelineTooltipView* m_tooltip = nullptr;
};

} // namespace quillmere
