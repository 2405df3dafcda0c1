#include "core/search/HitPages.h"

#include "core/search/DocAges.h"
#include "core/search/HitBuilder.h"
#include "core/search/SearchEngine.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quillmere::HitPages {

namespace {

// A document's place in the list, newest first: a greater key comes earlier.
struct Key {
    std::int64_t startedAt = 0;
    std::int64_t docId = 0;

    friend auto operator<=>(const Key&, const Key&) = default;
};

std::vector<Term> termsOf(const SearchQuery& query)
{
    std::vector<Term> terms = query.terms;
    for (const std::string& person : query.people)
        terms.emplace_back(person);
    return terms;
}

std::optional<InstantRange> windowOf(const SearchQuery& query)
{
    if (!query.range)
        return std::nullopt;
    return query.range->interval();
}

// SearchEngine::isPrivate, asked once per window: a search meets the same windows many times. Fields
// that no rule tests (a title when no rule has a title piece, a URL when none has a domain) are left out
// of what tells windows apart, so a common word's thousands of window titles need not each be matched.
class Privacy {
public:
    explicit Privacy(const PrivateRules& rules)
        : m_rules(rules)
    {
        for (const PrivateRule& rule : rules.rules()) {
            m_testsTitle = m_testsTitle || rule.titleContains.has_value();
            m_testsUrl = m_testsUrl || rule.domain.has_value();
        }
    }

    bool isPrivate(const SearchDocRow& row)
    {
        switch (row.kind) {
        case SearchKind::screen:
        case SearchKind::span:
        case SearchKind::page:
        case SearchKind::pageDigest:
            break;
        default:
            return false;
        }
        if (!row.bundleId || m_rules.isEmpty())
            return false;
        m_key.clear();
        append(row.bundleId);
        append(m_testsTitle ? row.windowTitle : std::nullopt);
        append(m_testsUrl ? row.url : std::nullopt);
        if (const auto known = m_known.find(m_key); known != m_known.end())
            return known->second;
        const auto text = [](const std::optional<std::string_view>& view) {
            return view ? std::optional<std::string>(*view) : std::nullopt;
        };
        const std::string bundleId(*row.bundleId);
        const bool hidden = m_rules.matches(ForegroundState{bundleId, bundleId, text(row.windowTitle), text(row.url)});
        m_known.emplace(m_key, hidden);
        return hidden;
    }

private:
    // Each part with its length before it (absent as a length no text has), so no two windows share a key.
    void append(const std::optional<std::string_view>& part)
    {
        const std::uint64_t length = part ? part->size() : std::numeric_limits<std::uint64_t>::max();
        m_key.append(reinterpret_cast<const char*>(&length), sizeof length);
        if (part)
            m_key += *part;
    }

    const PrivateRules& m_rules;
    bool m_testsTitle = false;
    bool m_testsUrl = false;
    std::string m_key; // the window of the row being asked about, reused
    std::unordered_map<std::string, bool> m_known;
};

// All hits counted from the documents of one pass: a span that joins the span before it adds no hit.
class Tally {
public:
    explicit Tally(const SearchOptions& options)
        : m_options(options)
    {
    }

    void add(const SearchDocRow& row)
    {
        ++m_perKind[static_cast<std::size_t>(row.kind)];
        if (row.kind == SearchKind::summary) {
            m_summaryDays.insert(row.sourceId);
            return;
        }
        m_days.insert(SearchDoc::dayNumber(instantFromEpochMillis(row.startedAt), row.tzOffset,
                                           m_options.dayStartMinutes, m_options.currentZone));
        if (row.kind == SearchKind::span)
            m_spans.emplace_back(Key{row.startedAt, row.docId}, row.doc());
    }

    SearchCounts counts(SQLite::Database& connection)
    {
        const int joined = joinedSpans(connection);
        m_perKind[static_cast<std::size_t>(SearchKind::span)] -= joined;
        SearchCounts counts;
        std::unordered_set<std::string> keys;
        for (std::int64_t day : m_days)
            keys.insert(SearchDoc::keyOfDayNumber(day));
        for (std::int64_t sourceId : m_summaryDays)
            keys.insert(SearchDoc::keyOfSummary(sourceId));
        counts.days = static_cast<int>(keys.size());
        for (SearchKind kind : allSearchKinds) {
            if (const int count = m_perKind[static_cast<std::size_t>(kind)]; count > 0) {
                counts.perKind.emplace_back(kind, count);
                counts.hits += count;
            }
        }
        return counts;
    }

private:
    // How many spans join the span hit before them, taken newest first as the hit list takes them.
    int joinedSpans(SQLite::Database& connection)
    {
        std::sort(m_spans.begin(), m_spans.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        int joined = 0;
        std::string newerDay;
        SpanStarts starts(connection);
        for (std::size_t i = 0; i < m_spans.size(); ++i) {
            const SearchDoc& span = m_spans[i].second;
            std::string day = span.dayKey(m_options.dayStartMinutes, m_options.currentZone);
            if (i > 0 && HitBuilder::joins(span, day, m_spans[i - 1].second, newerDay, m_options, starts))
                ++joined;
            newerDay = std::move(day);
        }
        return joined;
    }

    const SearchOptions& m_options;
    std::array<int, allSearchKinds.size()> m_perKind{};
    std::unordered_set<std::int64_t> m_days;        // day numbers of documents other than summaries
    std::unordered_set<std::int64_t> m_summaryDays; // summaries' source ids
    std::vector<std::pair<Key, SearchDoc>> m_spans;
};

// The newest `limit` keys of a pass that come after a position, and how many came after it in all.
class Newest {
public:
    Newest(std::optional<Key> after, std::size_t limit)
        : m_after(after)
        , m_limit(limit)
    {
    }

    void add(const SearchDocRow& row)
    {
        const Key key{row.startedAt, row.docId};
        if (m_after && !(key < *m_after))
            return;
        ++m_following;
        if (m_kept.size() < m_limit) {
            m_kept.push(key);
        } else if (m_kept.top() < key) {
            m_kept.pop();
            m_kept.push(key);
        }
    }

    // The kept keys, newest first.
    std::vector<Key> keys()
    {
        std::vector<Key> keys;
        for (; !m_kept.empty(); m_kept.pop())
            keys.push_back(m_kept.top());
        std::reverse(keys.begin(), keys.end());
        return keys;
    }
    bool keptAll() const { return m_following <= m_limit; }
    // True once the keys are kept in full, at least one more came after them, and nothing still to come
    // can be newer than the oldest kept: the documents left have ids below `docId`.
    bool isSettled(DocAges& ages, std::int64_t docId) const
    {
        return m_kept.size() == m_limit && m_following > m_limit && ages.newestBelow(docId) < m_kept.top().startedAt;
    }

private:
    std::optional<Key> m_after;
    std::size_t m_limit;
    std::size_t m_following = 0;
    std::priority_queue<Key, std::vector<Key>, std::greater<>> m_kept; // the oldest kept on top
};

std::vector<SearchDoc> documents(const std::vector<Key>& keys, SQLite::Database& connection)
{
    SQLite::Statement query(connection, std::string("SELECT ") + SearchDoc::columns
                                            + " FROM search_doc_facts d WHERE d.doc_id = ?");
    std::vector<SearchDoc> docs;
    for (const Key& key : keys) {
        query.bind(1, key.docId);
        if (query.executeStep()) {
            if (auto doc = SearchDoc::fromRow(query))
                docs.push_back(std::move(*doc));
        }
        query.reset();
    }
    return docs;
}

// The latest start of a focus span before the span's own start: an older span can join the span only
// when it started at or after it (else that span started between them), or at the same time when there
// is none.
std::int64_t joinBound(const SearchDoc& span, SQLite::Database& connection)
{
    SQLite::Statement query(connection, "SELECT max(started_at) FROM focus_spans WHERE started_at < ? AND id <> ?");
    const std::int64_t start = epochMillis(span.start);
    query.bind(1, start);
    query.bind(2, span.sourceId);
    query.executeStep();
    return query.getColumn(0).isNull() ? start : query.getColumn(0).getInt64();
}

// Builds the hits of `keys`' documents on top of the results' hits and moves the position past them.
void take(SearchResults& results, SearchPaging& paging, const std::vector<Key>& keys, bool keptAll,
          const SearchOptions& options, SQLite::Database& connection)
{
    HitBuilder builder(options, std::move(results.hits), paging.lastSpan, paging.lastSpanHit);
    SpanStarts starts(connection);
    for (const SearchDoc& doc : documents(keys, connection))
        builder.add(doc, starts);
    paging.lastSpan = builder.lastSpan();
    paging.lastSpanHit = builder.lastSpanHit();
    if (!keys.empty()) {
        paging.startedAt = keys.back().startedAt;
        paging.docId = keys.back().docId;
    }
    results.hits = builder.takeHits();
    if (keptAll)
        results.paging.reset();
}

// The highest id of all documents: the ones the pages and the counts take in.
std::int64_t highestDocId(SQLite::Database& connection)
{
    return connection.execAndGet("SELECT coalesce(max(doc_id), 0) FROM search_doc_facts").getInt64();
}

std::size_t wantedHits(int pages)
{
    return static_cast<std::size_t>(std::max(pages, 1)) * SearchEngine::pageSize;
}

// Enough documents for the hits still wanted, with room for spans that join and a few to spare.
std::size_t batchFor(std::size_t missingHits)
{
    return 2 * missingHits + 32;
}

// Reads the documents after `position` (from the newest without one) that the hits still wanted need,
// from the highest id down until none left can be newer than those kept, and builds their hits.
void readOn(const Retriever& retriever, SearchResults& results, std::optional<Key> position, std::size_t wanted,
            DocAges& ages, const SearchOptions& options, SQLite::Database& connection)
{
    const std::int64_t highest = results.paging->highestDocId;
    Privacy privacy(options.rules);
    Newest newest(position, batchFor(wanted - std::min(wanted, results.completeHitCount())));
    retriever.scan(termsOf(results.query), windowOf(results.query), connection, [&](const SearchDocRow& row) {
        // Documents written after the first page are left to a new search, as the counts leave them out.
        if (row.docId > highest || privacy.isPrivate(row))
            return true;
        newest.add(row);
        return !newest.isSettled(ages, row.docId);
    });
    take(results, *results.paging, newest.keys(), newest.keptAll(), options, connection);
}

} // namespace

SearchResults first(const Retriever& retriever, const SearchQuery& query, const SearchOptions& options, int pages,
                    SQLite::Database& connection)
{
    SearchResults results{.query = query, .hits = {}, .groups = {}, .matchedPeople = {},
                          .paging = SearchPaging{.highestDocId = highestDocId(connection)}};
    DocAges ages(connection);
    readOn(retriever, results, std::nullopt, wantedHits(pages), ages, options, connection);
    extend(retriever, results, options, pages, connection);
    return results;
}

void extend(const Retriever& retriever, SearchResults& results, const SearchOptions& options, int pages,
            SQLite::Database& connection)
{
    const std::size_t wanted = wantedHits(pages);
    DocAges ages(connection);
    while (results.paging && results.completeHitCount() < wanted) {
        SearchPaging& paging = *results.paging;
        const Key position{paging.startedAt, paging.docId};
        if (paging.lastSpan && results.hits.size() >= wanted && position.startedAt < joinBound(*paging.lastSpan, connection)) {
            // Everything left started too early to join the last span hit: it is complete.
            paging.lastSpan.reset();
            continue;
        }
        readOn(retriever, results, position, wanted, ages, options, connection);
    }
}

SearchCounts counts(const Retriever& retriever, const SearchResults& results, const SearchOptions& options,
                    SQLite::Database& connection)
{
    if (!results.paging)
        return SearchCounts(results.hits);
    const std::int64_t highest = results.paging->highestDocId;
    Privacy privacy(options.rules);
    Tally tally(options);
    retriever.scan(termsOf(results.query), windowOf(results.query), connection, [&](const SearchDocRow& row) {
        if (row.docId <= highest && !privacy.isPrivate(row))
            tally.add(row);
        return true;
    });
    return tally.counts(connection);
}

} // namespace quillmere::HitPages
