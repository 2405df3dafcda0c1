#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QGridLayout;

namespace quillmere {

class OverviewModel;

// The overview's sidebar: a month calendar with buttons to step through the days, the "Todos" entry
// with the number of open todos, and the recent days with their active time, summary sentence and app
// shares. Clicking a day shows it; clicking "Todos" shows the todo list. Keeps no state of its own.
class OverviewSidebar final : public QWidget {
    Q_OBJECT

public:
    explicit OverviewSidebar(OverviewModel& model, QWidget* parent = nullptr);

    QPushButton* previousDayButton() const { return m_previous; }
    QPushButton* todayButton() const { return m_today; }
    QPushButton* nextDayButton() const { return m_next; }
    QPushButton* todosButton() const { return m_todos; }
    // The key of the highlighted row: "todos", a day key, or empty while nothing is highlighted.
    QString selection() const;

private:
    // Rebuilt on the next turn of the loop, never under the click that caused it.
    void scheduleRebuild();
    void rebuild();

    OverviewModel& m_model;
    QLabel* m_monthTitle = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_today = nullptr;
    QPushButton* m_next = nullptr;
    QGridLayout* m_grid = nullptr;
    QPushButton* m_todos = nullptr;
    QLabel* m_todoBadge = nullptr;
    QVBoxLayout* m_recent = nullptr;
    bool m_rebuildPending = false;
    // Whether a search was shown at the last rebuild: only its start and end change the highlight.
    bool m_shownSearching = false;
};

} // namespace quillmere
