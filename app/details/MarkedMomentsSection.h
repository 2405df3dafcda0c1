#pragma once

#include "app/details/DetailPane.h"

namespace quillmere {

class OverviewModel;

// The day's marked moments on the summary page as a grid of three columns of cards: picture, time
// and app, note and description. A click selects the moment.
class MarkedMomentsSection final : public DetailPane {
    Q_OBJECT

public:
    explicit MarkedMomentsSection(OverviewModel& model, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
};

} // namespace quillmere
