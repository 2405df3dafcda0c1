#pragma once

#include "app/details/DetailPane.h"
#include "core/base/Subscription.h"
#include "core/tracking/ForegroundState.h"

namespace quillmere {

class OverviewModel;

// The private-rule controls for one foreground state: whether it is private, switches for its app
// and its web domain, and every other rule that matches it with a way to remove it. Follows every
// change of the rules.
class PrivateControls final : public DetailPane {
    Q_OBJECT

public:
    PrivateControls(OverviewModel& model, ForegroundState state, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
    ForegroundState m_state;
    Subscription m_changes;
};

} // namespace quillmere
