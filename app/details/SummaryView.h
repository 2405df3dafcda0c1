#pragma once

#include "app/widgets/QueuedOnce.h"
#include "core/base/Subscription.h"

#include <QShowEvent>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace quillmere {

class OverviewHost;
class OverviewModel;

// The summary page of the shown day: the summary card, then the day's todos, marked moments, notes,
// meetings and clipped pages, each only when there is something to show. Follows the model and the
// application's summary run by itself.
class SummaryView final : public QWidget {
    Q_OBJECT

public:
    SummaryView(OverviewModel& model, OverviewHost& host, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Asks for the page to be built again: at once for a page on its own; inside a window once per turn
    // of the loop, and only while it is in view.
    void rebuild();
    void build();

    OverviewModel& m_model;
    OverviewHost& m_host;
    QVBoxLayout* m_column;
    QScrollArea* m_scroll;
    Subscription m_changes;
    bool m_stale = false; // changed while out of sight inside its window
    QueuedOnce m_queuedBuild;
};

} // namespace quillmere
