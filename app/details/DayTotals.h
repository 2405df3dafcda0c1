#pragma once

#include "app/details/DetailPane.h"

namespace quillmere {

class OverviewModel;

// The shown day at a glance while nothing is selected: active and away time, meetings and screenshots
// in tiles, the app shares as a bar, the day's small timeline and a hint.
class DayTotals final : public DetailPane {
    Q_OBJECT

public:
    explicit DayTotals(OverviewModel& model, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
};

} // namespace quillmere
