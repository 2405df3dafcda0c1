#include "core/search/SearchResults.h"

#include "core/search/SearchEngine.h"

#include <algorithm>

namespace quillmere {

namespace {

std::size_t shownCount(int pages)
{
    return static_cast<std::size_t>(std::max(pages, 1)) * SearchEngine::pageSize;
}

} // namespace

bool SearchResults::isEmpty() const
{
    return hits.empty() && groups.empty();
}

int SearchResults::contactCount() const
{
    std::size_t count = 0;
    for (const PersonGroup& group : groups)
        count += group.contacts.size();
    return static_cast<int>(count);
}

std::vector<std::string> SearchResults::shownTerms() const
{
    std::vector<std::string> shown;
    for (const Term& term : query.terms)
        shown.push_back(term.text);
    if (query.intent != SearchQuery::Intent::when)
        shown.insert(shown.end(), query.people.begin(), query.people.end());
    return shown;
}

std::optional<int> SearchResults::hitCount() const
{
    if (!paging)
        return static_cast<int>(hits.size());
    if (!paging->counts)
        return std::nullopt;
    return paging->counts->hits;
}

std::size_t SearchResults::completeHitCount() const
{
    return paging && paging->lastSpan ? paging->lastSpanHit : hits.size();
}

std::vector<SearchHit> SearchResults::shownHits(int pages) const
{
    const std::size_t count = std::min(shownCount(pages), completeHitCount());
    return {hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(count)};
}

bool SearchResults::hasMore(int pages) const
{
    if (const auto count = hitCount())
        return static_cast<std::size_t>(*count) > shownCount(pages);
    return hits.size() > shownCount(pages) || paging.has_value();
}

std::optional<SearchCounts> SearchResults::counts() const
{
    if (!paging)
        return SearchCounts(hits);
    return paging->counts;
}

std::vector<SearchDayGroup> SearchResults::dayGroups() const
{
    return SearchDayGroup::groups(hits);
}

} // namespace quillmere
