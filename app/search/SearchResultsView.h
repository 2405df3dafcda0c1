#pragma once

#include "app/overview/SearchState.h"

#include <QPointer>
#include <QScrollArea>

#include <optional>
#include <string>

namespace quillmere {

class HitList;
class OverviewModel;

// The pane the overview shows in place of the day while a search is shown: what was searched, then the
// people of a question about people, or the answer card with the hits (the answer's numbered sources
// once it is written). Follows the model's search by itself and is built again when it changes; a
// further page of the list of hits is added below the rows shown (a count of them that comes later
// changes only "Show 20 more"), a changed selection is shown in place, and another day only rebuilds
// when the days' titles change. The rows of an ended search stay until the day the window goes to is
// shown, and go a moment later, after the turns that build and paint that day's pages.
class SearchResultsView final : public QScrollArea {
    Q_OBJECT

public:
    SearchResultsView(OverviewModel& model, QWidget* parent = nullptr);

private:
    void searchChanged();
    void rebuild();
    // The search ended: its rows go once the window has moved on.
    void letGo();
    void dayChanged();
    void showSelection();
    // What the titles of days depend on: the day's start, its calendar and today.
    std::string titlesBasis() const;
    QWidget* termsBar(QWidget* parent) const;

    OverviewModel& m_model;
    std::string m_titlesBasis;
    // The search as last built, and its plain list of hits when it shows one.
    std::optional<SearchState> m_built;
    QPointer<HitList> m_hitList;
};

} // namespace quillmere
