#include "core/search/Retriever.h"

namespace quillmere {

void Retriever::scan(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                     SQLite::Database& connection, const std::function<void(const SearchDocRow&)>& visit) const
{
    for (const SearchDoc& doc : matches(terms, range, connection))
        visit(SearchDocRow::of(doc));
}

} // namespace quillmere
