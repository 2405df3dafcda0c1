#pragma once

#include "core/search/Retriever.h"
#include "core/search/SearchOptions.h"
#include "core/search/SearchQuery.h"
#include "core/search/SearchResults.h"

#include <SQLiteCpp/Database.h>

namespace quillmere {

// Reads the hits of a topic search page by page, inside a read the caller holds. Each read is one pass
// over the matching documents in the index's own order, which keeps the newest ones it needs instead of
// sorting them all; the first pass also counts all hits, their days and kinds. Only the hits shown are
// built, so the work no longer grows with what the pages show, only with how many documents match.
namespace HitPages {

// The results of a topic query with the counts of all hits and at least `pages` complete pages.
SearchResults first(const Retriever& retriever, const SearchQuery& query, const SearchOptions& options, int pages,
                    SQLite::Database& connection);
// Reads on until `pages` pages are complete or every hit is read.
void extend(const Retriever& retriever, SearchResults& results, const SearchOptions& options, int pages,
            SQLite::Database& connection);

} // namespace HitPages

} // namespace quillmere
