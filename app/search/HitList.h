#pragma once

#include "app/overview/SearchState.h"

#include <QWidget>

#include <cstddef>
#include <string>
#include <vector>

class QPushButton;
class QVBoxLayout;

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

    // Adds the hits of a further page below the rows shown, which stay as they are, with their texts
    // from `state`; "Show 20 more" stays below them while `more` are left.
    void extend(const SearchState& state, const std::vector<SearchHit>& hits, bool more);

private:
    void addRows(const SearchState& state, const std::vector<SearchHit>& hits);
    void addShowMore();

    OverviewModel& m_model;
    QVBoxLayout* m_layout;
    QPushButton* m_showMore = nullptr; // while more hits are left
    std::vector<std::string> m_terms;
    std::string m_lastDayKey; // of the last row, whose day a further row of that day continues
};

} // namespace quillmere
