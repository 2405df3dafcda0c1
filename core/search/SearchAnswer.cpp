#include "core/search/SearchAnswer.h"

#include "core/search/Citations.h"

namespace quillmere {

std::string SearchAnswer::markdown() const
{
    return Citations::linked(text, static_cast<std::int64_t>(sources.size()));
}

std::optional<SearchHit> SearchAnswer::citedSource(std::string_view url) const
{
    const std::optional<std::int64_t> number = Citations::number(url);
    if (!number || *number < 1 || *number > static_cast<std::int64_t>(sources.size()))
        return std::nullopt;
    return sources[static_cast<std::size_t>(*number - 1)];
}

} // namespace quillmere
