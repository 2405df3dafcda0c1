#pragma once

#include <QScrollArea>

namespace quillmere {

class OverviewModel;

// The pane the overview shows in place of the day while a search is shown: what was searched, then the
// people of a question about people, or the answer card with the hits (the answer's numbered sources
// once it is written). Follows the model's search by itself and is built again at every change.
class SearchResultsView final : public QScrollArea {
    Q_OBJECT

public:
    SearchResultsView(OverviewModel& model, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* termsBar(QWidget* parent) const;

    OverviewModel& m_model;
};

} // namespace quillmere
