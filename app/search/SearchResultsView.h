#pragma once

#include <QScrollArea>

#include <string>

namespace quillmere {

class OverviewModel;

// The pane the overview shows in place of the day while a search is shown: what was searched, then the
// people of a question about people, or the answer card with the hits (the answer's numbered sources
// once it is written). Follows the model's search by itself and is built again when it changes; a
// changed selection is shown in place, and another day only rebuilds when the days' titles change.
class SearchResultsView final : public QScrollArea {
    Q_OBJECT

public:
    SearchResultsView(OverviewModel& model, QWidget* parent = nullptr);

private:
    void rebuild();
    void dayChanged();
    void showSelection();
    // What the titles of days depend on: the day's start, its calendar and today.
    std::string titlesBasis() const;
    QWidget* termsBar(QWidget* parent) const;

    OverviewModel& m_model;
    std::string m_titlesBasis;
};

} // namespace quillmere
