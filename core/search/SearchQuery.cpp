#include "core/search/SearchQuery.h"

namespace quillmere {

bool SearchQuery::isEmpty() const
{
    return terms.empty() && !intent && people.empty() && !range;
}

bool SearchQuery::refinesKeywords() const
{
    return intent || !people.empty() || range;
}

std::string_view SearchQuery::intentText(Intent intent)
{
    return intent == Intent::when ? "when" : "what";
}

std::optional<SearchQuery::Intent> SearchQuery::intentFromText(std::string_view text)
{
    if (text == "when")
        return Intent::when;
    if (text == "what")
        return Intent::what;
    return std::nullopt;
}

} // namespace quillmere
