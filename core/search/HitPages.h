#pragma once

#include "core/search/Retriever.h"
#include "core/search/SearchOptions.h"
#include "core/search/SearchQuery.h"
#include "core/search/SearchResults.h"

#include <SQLiteCpp/Database.h>

namespace quillmere {

// Reads the hits of a topic search page by page, inside a read the caller holds. Each read walks the
// matching documents from the highest id down, keeps the newest ones it needs instead of sorting them
// all, and stops once no document left can be newer than those kept (search_doc_ages says how new the
// documents below an id can be): the first page of a common word no longer reads every match. Counting
// all hits, their days and kinds is a pass of its own over every match.
namespace HitPages {

// The results of a topic query with at least `pages` complete pages, not counted yet.
SearchResults first(const Retriever& retriever, const SearchQuery& query, const SearchOptions& options, int pages,
                    SQLite::Database& connection);
// Reads on until `pages` pages are complete or every hit is read, among the documents there were when
// the first pages were read: the later pages agree with the counts.
void extend(const Retriever& retriever, SearchResults& results, const SearchOptions& options, int pages,
            SQLite::Database& connection);
// The counts of all hits of the results' query among the documents there were when their first pages
// were read; those of the hits themselves when every hit is read.
SearchCounts counts(const Retriever& retriever, const SearchResults& results, const SearchOptions& options,
                    SQLite::Database& connection);

} // namespace HitPages

} // namespace quillmere
