#pragma once

#include "app/details/DetailPane.h"

namespace quillmere {

class OverviewHost;
class OverviewModel;

// The summary card: the button that starts the shown day's summary, the run as it goes, the picker of
// the stored versions and the chosen version with its coverage. It keeps no state of its own.
class SummarySection final : public DetailPane {
    Q_OBJECT

public:
    SummarySection(OverviewModel& model, OverviewHost& host, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
    OverviewHost& m_host;
};

} // namespace quillmere
