#pragma once

#include "core/base/InstantRange.h"
#include "core/base/TimeZone.h"
#include "core/day/ActivityAggregator.h"
#include "core/day/DayData.h"

#include <QWidget>

#include <string>

namespace quillmere {

// A one-row chart of one app's merged spans (every app's when the bundle id is empty) above a row
// of the day's marked moments, over whole hours around all of the day's activity.
class MiniTimeline final : public QWidget {
    Q_OBJECT

public:
    MiniTimeline(const DayData& data, const ActivityAggregator& aggregator, std::string bundleId, TimeZone zone,
                 QWidget* parent = nullptr);

    const InstantRange& range() const { return m_range; }
    // The runs drawn in the top row.
    std::size_t spanCount() const { return m_spans.size(); }
    std::size_t markCount() const { return m_marks.size(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Run {
        Instant start;
        Instant end;
        QColor color;
    };

    InstantRange m_range;
    TimeZone m_zone;
    std::vector<Run> m_spans;
    std::vector<Instant> m_marks;
};

} // namespace quillmere
