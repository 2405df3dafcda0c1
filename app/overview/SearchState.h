#pragma once

#include "app/overview/SearchAnswerState.h"
#include "core/base/Uuid.h"
#include "core/search/SearchHit.h"
#include "core/search/SearchHitText.h"
#include "core/search/SearchResults.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// One run of a search shown in the overview in place of the day. Every background job of the run
// carries `id` and writes only while the shown search still has it.
struct SearchState {
    // How many hits one page of each list shows; "Show 20 more" adds a page to all lists at once.
    static constexpr int pageSize = 20;

    Uuid id;
    std::string input;           // the submitted text, trimmed
    SearchResults results;       // the keyword results, later those of the model's reading
    bool refining = false;       // the model is still reading the question
    int pages = 1;
    SearchAnswerState answer;
    bool showMentions = false;   // the group of hits that only mention the people asked about is open
    bool showOtherHits = false;  // the group of hits a finished answer did not use is open
    std::map<std::int64_t, SearchHitText> texts; // by hit id, those loaded so far
    // Why the keyword search failed; its results are then empty, which must not read as "nothing found".
    std::optional<std::string> error;

    // How many hits each list shows.
    int limit() const { return pages * pageSize; }
    // The hits without the finished answer's sources, in order; all hits while the answer is not done.
    std::vector<SearchHit> otherHits() const;
    // The hits the lists show now, whose texts are wanted: a finished answer's sources (then the other
    // hits while their group is open); otherwise the first pages of hits unless this is a question about
    // people whose group of mentions is closed.
    std::vector<SearchHit> shownHits() const;

    friend bool operator==(const SearchState&, const SearchState&) = default;
};

} // namespace quillmere
