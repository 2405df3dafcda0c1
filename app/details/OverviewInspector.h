#pragma once

#include "app/details/DetailPane.h"
#include "app/overview/OverviewSelection.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace quillmere {

class OverviewModel;

// The inspector column: the details of the item selected in the overview, or the shown day's totals
// while nothing is selected; nothing while no day is loaded. It follows the model by itself: a new
// selection builds a new detail (whose own state starts afresh), a reload refreshes the shown one.
class OverviewInspector final : public QWidget {
    Q_OBJECT

public:
    explicit OverviewInspector(OverviewModel& model, QWidget* parent = nullptr);

    // The detail shown now; none when the column is empty.
    DetailPane* detail() const { return m_detail; }

private:
    void rebuild();
    void refreshDetail();

    OverviewModel& m_model;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QPointer<DetailPane> m_detail;
    // What the shown detail was built for.
    std::optional<OverviewSelection> m_shownSelection;
    bool m_shownLoaded = false;
};

} // namespace quillmere
