#pragma once

#include "app/overview/SearchState.h"

#include <QWidget>

namespace quillmere {

class OverviewModel;

// For a question about when the user dealt with someone: each person found with their chats and
// calls, then the hits that only mention them in a group that opens on a click.
class PersonGroupsView final : public QWidget {
    Q_OBJECT

public:
    PersonGroupsView(OverviewModel& model, const SearchState& state, QWidget* parent);
};

} // namespace quillmere
