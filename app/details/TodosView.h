#pragma once

#include "core/notes/TodoGroup.h"

#include <QWidget>

#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace quillmere {

class OverviewModel;

// The todo page: a field that adds a todo to today's todos note, then the todos of every note and
// meeting that pass the model's filter, newest group first. Follows the model by itself.
class TodosView final : public QWidget {
    Q_OBJECT

public:
    explicit TodosView(OverviewModel& model, QWidget* parent = nullptr);

    QLineEdit* addField() const { return m_field; }

private:
    void rebuild();
    void submit();

    OverviewModel& m_model;
    QLineEdit* m_field;
    QVBoxLayout* m_list;
};

// The todos of the shown day's notes and meetings on the summary page, earliest first, unfiltered.
class DayTodosSection final : public QWidget {
    Q_OBJECT

public:
    DayTodosSection(OverviewModel& model, const std::vector<TodoGroup>& groups, QWidget* parent = nullptr);
};

} // namespace quillmere
