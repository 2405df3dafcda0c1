#pragma once

#include "core/search/SearchResults.h"

#include <QWidget>

namespace quillmere {

// The counts of a shown search while nothing of it is selected: people, contacts and mentions for a
// question about meeting people; hits, days and hits per kind otherwise.
class SearchTotals final : public QWidget {
    Q_OBJECT

public:
    explicit SearchTotals(const SearchResults& results, QWidget* parent = nullptr);
};

} // namespace quillmere
