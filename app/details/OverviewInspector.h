#pragma once

#include "app/details/DetailPane.h"
#include "app/overview/OverviewSelection.h"
#include "app/widgets/QueuedOnce.h"
#include "core/search/SearchResults.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace quillmere {

class OverviewModel;

// The inspector column: the details of the item selected in the overview, or the shown day's totals
// while nothing is selected; nothing while no day is loaded. While a search is shown and nothing is
// selected it holds the search's totals instead (loaded day or not), and below a selected item the
// button "Show in Day". It follows the model by itself: a new selection builds a new detail (whose own
// state starts afresh), a reload refreshes the shown one.
class OverviewInspector final : public QWidget {
    Q_OBJECT

public:
    explicit OverviewInspector(OverviewModel& model, QWidget* parent = nullptr);

    // The detail shown now; none when the column is empty.
    DetailPane* detail() const { return m_detail; }
    // The totals of the shown search; none unless they are shown.
    QWidget* searchTotals() const { return m_searchTotals; }
    // "Show in Day"; none unless it is shown.
    QPushButton* showInDayButton() const { return m_showInDay; }

private:
    void rebuild();
    // Refreshes the shown detail: at once for a column on its own; inside a window once for all the
    // changes of a turn of the loop.
    void refreshDetail();
    void refreshDetailNow();
    void searchChanged();

    OverviewModel& m_model;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QPointer<DetailPane> m_detail;
    QPointer<QWidget> m_searchTotals;
    QPointer<QPushButton> m_showInDay;
    // What the shown detail was built for.
    std::optional<OverviewSelection> m_shownSelection;
    bool m_shownLoaded = false;
    // Whether a search was shown, and the results its totals count.
    bool m_shownSearching = false;
    std::optional<SearchResults> m_shownResults;
    QueuedOnce m_queuedRefresh;
};

} // namespace quillmere
