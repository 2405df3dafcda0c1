#pragma once

#include "core/search/PersonGroup.h"
#include "core/search/SearchCounts.h"
#include "core/search/SearchDayGroup.h"
#include "core/search/SearchHit.h"
#include "core/search/SearchPaging.h"
#include "core/search/SearchQuery.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// What one query found: the hits, newest first, and for a question about people (intent `when`) the
// groups of the people concerned and which recorded names each name of the query matched. Results
// read page by page hold only the newest hits, and `paging` says how many there are and where reading
// goes on; `hits` then ends with at least the pages read, of which the last span hit may still grow.
struct SearchResults {
    SearchQuery query{};
    std::vector<SearchHit> hits{};
    std::vector<PersonGroup> groups{};
    std::map<std::string, std::vector<std::string>> matchedPeople{}; // a query name as written → full names
    std::optional<SearchPaging> paging{}; // none when `hits` holds every hit

    // No hits and no groups.
    bool isEmpty() const;
    // The contacts of all groups.
    int contactCount() const;
    // The texts of the query's terms, then its people unless the intent is `when`: the searched words the
    // interface shows and highlights.
    std::vector<std::string> shownTerms() const;
    // The number of all hits, read or not; none while results read page by page are not counted yet.
    std::optional<int> hitCount() const;
    // The leading hits that can no longer change: all read hits but a span hit that may still grow.
    std::size_t completeHitCount() const;
    // The first `pages` pages of hits (at least one page of SearchEngine::pageSize), as far as read.
    std::vector<SearchHit> shownHits(int pages) const;
    // True when more hits exist than `pages` pages show; before the count, when more hits are read than
    // they show or documents are left to read.
    bool hasMore(int pages) const;
    // The counts of all hits, read or not; none while results read page by page are not counted yet.
    std::optional<SearchCounts> counts() const;
    // The day groups of the hits read.
    std::vector<SearchDayGroup> dayGroups() const;

    friend bool operator==(const SearchResults&, const SearchResults&) = default;
};

} // namespace quillmere
