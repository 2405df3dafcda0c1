#include "app/overview/SearchState.h"

#include <algorithm>

namespace quillmere {

namespace {

std::vector<SearchHit> firstOf(const std::vector<SearchHit>& hits, int limit)
{
    const auto count = std::min<std::size_t>(hits.size(), static_cast<std::size_t>(std::max(limit, 0)));
    return {hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(count)};
}

} // namespace

std::vector<SearchHit> SearchState::otherHits() const
{
    if (answer.kind != SearchAnswerState::Kind::done || !answer.answer)
        return results.hits;
    const auto& sources = answer.answer->sources;
    std::vector<SearchHit> others;
    std::copy_if(results.hits.begin(), results.hits.end(), std::back_inserter(others), [&sources](const SearchHit& hit) {
        return std::none_of(sources.begin(), sources.end(),
                            [&hit](const SearchHit& source) { return source.id == hit.id; });
    });
    return others;
}

std::vector<SearchHit> SearchState::shownHits() const
{
    if (answer.kind == SearchAnswerState::Kind::done && answer.answer) {
        std::vector<SearchHit> wanted = answer.answer->sources;
        if (showOtherHits) {
            const auto others = firstOf(otherHits(), limit());
            wanted.insert(wanted.end(), others.begin(), others.end());
        }
        return wanted;
    }
    if (results.query.intent != SearchQuery::Intent::when || showMentions)
        return firstOf(results.hits, limit());
    return {};
}

} // namespace quillmere
