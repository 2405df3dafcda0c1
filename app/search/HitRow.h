#pragma once

#include "app/search/ClickableRow.h"
#include "core/search/SearchHit.h"
#include "core/search/SearchHitText.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace quillmere {

class OverviewModel;

// One hit of the results: time, kind, title and the snippet of its text with the searched words in
// bold. A click opens the hit in its day. Source rows of an answer carry their citation number and day.
class HitRow final : public ClickableRow {
    Q_OBJECT

public:
    HitRow(OverviewModel& model, const SearchHit& hit, const std::optional<SearchHitText>& text,
           const std::vector<std::string>& terms, std::optional<int> number, bool showsDay, QWidget* parent);
};

} // namespace quillmere
