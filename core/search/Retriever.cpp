#include "core/search/Retriever.h"

#include <algorithm>

namespace quillmere {

void Retriever::scan(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                     SQLite::Database& connection, const std::function<bool(const SearchDocRow&)>& visit) const
{
    std::vector<SearchDoc> docs = matches(terms, range, connection);
    std::sort(docs.begin(), docs.end(), [](const SearchDoc& a, const SearchDoc& b) { return a.docId > b.docId; });
    for (const SearchDoc& doc : docs) {
        if (!visit(SearchDocRow::of(doc)))
            return;
    }
}

} // namespace quillmere
