#pragma once

#include "app/details/DetailPane.h"

namespace quillmere {

class OverviewModel;

// The day's clipped pages on the summary page, each with its title link, origin, digest button and
// digest. A click selects a page; its menu opens it in its own window or in the browser.
class PagesSection final : public DetailPane {
    Q_OBJECT

public:
    explicit PagesSection(OverviewModel& model, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
};

} // namespace quillmere
