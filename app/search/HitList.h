#pragma once

#include "app/overview/SearchState.h"

#include <QWidget>

#include <cstddef>
#include <vector>

namespace quillmere {

class OverviewModel;

// The first pages of a list of hits grouped by day under the day's title, with "Show 20 more" while
// more are left.
class HitList final : public QWidget {
    Q_OBJECT

public:
    // Shows the first pages of `hits`, the first hits of the list (those further on may not be read
    // yet), with "Show 20 more" when `more` of them are left.
    HitList(OverviewModel& model, const SearchState& state, const std::vector<SearchHit>& hits, bool more,
            QWidget* parent);
};

} // namespace quillmere
