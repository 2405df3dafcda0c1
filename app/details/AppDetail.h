#pragma once

#include "app/details/DetailPane.h"
#include "core/base/Subscription.h"

#include <string>

namespace quillmere {

class OverviewModel;

// One app of the shown day: colour, name, time and share, when it was in front, its top titles or
// (for a browser) its top domains with a lock each, the whole-app switch and the way to its entries.
class AppDetail final : public DetailPane {
    Q_OBJECT

public:
    AppDetail(OverviewModel& model, std::string bundleId, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
    std::string m_bundleId;
    Subscription m_changes;
};

} // namespace quillmere
