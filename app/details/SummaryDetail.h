#pragma once

#include "app/details/DetailPane.h"

namespace quillmere {

class OverviewModel;

// The newest summary of the shown day, whatever version the summary page shows.
class SummaryDetail final : public DetailPane {
    Q_OBJECT

public:
    explicit SummaryDetail(OverviewModel& model, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
};

} // namespace quillmere
