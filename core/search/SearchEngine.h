#pragma once

#include "core/base/InstantRange.h"
#include "core/search/Retriever.h"
#include "core/search/SearchDoc.h"
#include "core/search/SearchHit.h"
#include "core/search/SearchHitText.h"
#include "core/search/SearchOptions.h"
#include "core/search/SearchQuery.h"
#include "core/search/SearchResults.h"
#include "core/search/Term.h"
#include "core/settings/PrivateRules.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillmere {

class AppDatabase;

// Finds the hits of a search in the search documents. Every operation is synchronous on the caller's
// thread: a search first fills missing text hashes in one short write, then reads everything in one
// read, so it sees one consistent state. Database errors pass to the caller unchanged; no partial
// result is returned. Ranges are half-open on the documents' start.
class SearchEngine {
public:
    // Hits per page of the result list.
    static constexpr int pageSize = 20;
    // Hits sent to the model as the sources of an answer.
    static constexpr int answerSourceLimit = 12;

    // The application passes the one FTSRetriever.
    SearchEngine(std::shared_ptr<AppDatabase> db, std::vector<std::shared_ptr<const Retriever>> retrievers);

    // The results of a query: for a topic (intent `what` or none) the records that hold every term and
    // every named person; for a question about people (intent `when`) the groups of the people named (or
    // of everybody met in the range) and the records that mention them outside those chats and calls.
    // An empty query gives empty results without touching the database.
    SearchResults results(const SearchQuery& query, const SearchOptions& options) const;

    // The same results as the search window first shows them. A topic search reads the newest matching
    // documents and builds hits only until `pages` pages are complete; its `paging` says where reading
    // goes on, and `counts` adds the counts of all its hits. A question about people, and an engine of
    // several retrievers, read every hit as `results` does.
    SearchResults firstPages(const SearchQuery& query, const SearchOptions& options, int pages) const;
    // The results with the counts of all their hits, in one pass over every matching document; unchanged
    // when they are counted or hold every hit.
    SearchResults counted(SearchResults results, const SearchOptions& options) const;
    // The results with at least `pages` pages complete, read on from where they stopped in a new read,
    // among the documents there were at the first pages as the counts are; unchanged when they hold those
    // pages or every hit already.
    SearchResults morePages(SearchResults results, const SearchOptions& options, int pages) const;

    // The hits of the terms in the range, newest first, private documents left out, neighbouring spans of
    // one window merged.
    std::vector<SearchHit> hits(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                const SearchOptions& options) const;
    // The best `limit` of the given hits for the terms, by reciprocal-rank fusion of the retrievers'
    // rankings; the first `limit` given hits when there are no terms.
    std::vector<SearchHit> ranked(const std::vector<SearchHit>& hits, const std::vector<Term>& terms,
                                  const std::optional<InstantRange>& range, int limit) const;

    // The source label and readable text of each hit that still has its source row, by hit id.
    std::map<std::int64_t, SearchHitText> texts(const std::vector<SearchHit>& hits) const;
    // The same for one hit inside the caller's read; none when its source row is gone.
    static std::optional<SearchHitText> hitText(const SearchHit& hit, SQLite::Database& connection);

    // The documents every retriever matches, inside the caller's read: one retriever's in its order,
    // several retrievers' merged by id and sorted newest first.
    std::vector<SearchDoc> matchingDocs(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                        SQLite::Database& connection) const;
    // True when a private rule covers the document: only screens, spans, pages and page digests with a
    // bundle id can be private.
    static bool isPrivate(const SearchDoc& doc, const PrivateRules& rules);
    // Hits of documents given newest first: a span joins the span hit of the same window, day and page
    // before it when the gap between them is at most the idle threshold and no other span started
    // between them.
    static std::vector<SearchHit> makeHits(const std::vector<SearchDoc>& docs, SQLite::Database& connection,
                                           const SearchOptions& options);
    // True when any other focus span started strictly between the two spans' starts.
    static bool spanStartedBetween(const SearchDoc& older, const SearchDoc& newer, SQLite::Database& connection);

private:
    std::vector<SearchHit> hitsInRead(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                      const SearchOptions& options, SQLite::Database& connection) const;
    SearchResults peopleResults(const SearchQuery& query, const std::optional<InstantRange>& window,
                                const SearchOptions& options, SQLite::Database& connection) const;

    std::shared_ptr<AppDatabase> m_db;
    std::vector<std::shared_ptr<const Retriever>> m_retrievers;
};

} // namespace quillmere
