#pragma once

#include "app/overview/SearchState.h"

#include <QWidget>

#include <vector>

namespace quillmere {

class OverviewModel;

// The first pages of a list of hits grouped by day under the day's title, with "Show 20 more" while
// more are left.
class HitList final : public QWidget {
    Q_OBJECT

public:
    HitList(OverviewModel& model, const SearchState& state, const std::vector<SearchHit>& hits, QWidget* parent);
};

} // namespace quillmere
