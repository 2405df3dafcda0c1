#pragma once

#include "core/notes/TodoGroup.h"

#include <QWidget>

#include <vector>

namespace quillmere {

class OverviewModel;

// The todos of one note or meeting: a header that opens the note (the meeting's notes) with the kind
// and time, then one checkbox per todo. Ticking goes to the application; the box shows the stored
// state after the reload that follows.
class TodoGroupView final : public QWidget {
    Q_OBJECT

public:
    TodoGroupView(OverviewModel& model, const TodoGroup& group, const std::vector<Todo>& todos,
                  QWidget* parent = nullptr);
};

} // namespace quillmere
