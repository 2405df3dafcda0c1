#include "core/search/SearchEngine.h"

#include "core/base/Text.h"
#include "core/day/DayNote.h"
#include "core/notes/Utf16.h"
#include "core/notes/WrittenNote.h"
#include "core/search/Contacts.h"
#include "core/search/HitBuilder.h"
#include "core/search/HitPages.h"
#include "core/search/KnownPeople.h"
#include "core/search/RankFusion.h"
#include "core/search/SearchIndex.h"
#include "core/search/SpanStarts.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"
#include "core/tracking/Meeting.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace quillmere {

namespace {

constexpr double fusionK = 60.0;
// How many ids each retriever ranks for the best hits of a list.
constexpr int rankedPerRetriever = 500;

std::vector<Term> withPeople(std::vector<Term> terms, const std::vector<std::string>& people)
{
    for (const std::string& person : people)
        terms.emplace_back(person);
    return terms;
}

// The two texts, NULL as empty, the empty ones left out, the rest joined by the separator.
std::string pair(const std::optional<std::string>& a, const std::optional<std::string>& b, std::string_view separator)
{
    const std::string first = a.value_or("");
    const std::string second = b.value_or("");
    if (first.empty() || second.empty())
        return first + second;
    return first + std::string(separator) + second;
}

constexpr std::string_view emDash = " \u2014 ";
constexpr std::string_view middleDot = " \u00b7 ";

// The statements of one read, each prepared at its first use: a page of hits asks the same few again.
class Statements {
public:
    explicit Statements(SQLite::Database& connection)
        : m_connection(connection)
    {
    }

    // The statement of the text, ready to bind.
    SQLite::Statement& of(const char* sql)
    {
        auto& statement = m_prepared[sql];
        if (!statement)
            statement = std::make_unique<SQLite::Statement>(m_connection, sql);
        else
            statement->reset();
        return *statement;
    }

private:
    SQLite::Database& m_connection;
    std::unordered_map<const char*, std::unique_ptr<SQLite::Statement>> m_prepared;
};

// Runs the statement with the one argument; none without a row, else what `read` makes of the row.
template <typename Argument, typename Read>
std::optional<SearchHitText> readOne(Statements& statements, const char* sql, const Argument& argument, Read read)
{
    SQLite::Statement& statement = statements.of(sql);
    statement.bind(1, argument);
    if (!statement.executeStep())
        return std::nullopt;
    return read(statement);
}

std::optional<SearchHitText> screenshotText(Statements& statements, std::int64_t id, bool marked)
{
    return readOne(statements,
                   "SELECT s.app_name, s.window_title, s.note,\n"
                   "       (SELECT response FROM analyses WHERE screenshot_id = s.id ORDER BY created_at DESC, id DESC "
                   "LIMIT 1) AS analysis\n"
                   "FROM screenshots s WHERE s.id = ?",
                   id, [&](const SQLite::Statement& row) {
                       const auto source = pair(sql::optionalText(row, "app_name"),
                                                sql::optionalText(row, "window_title"), emDash);
                       auto analysis = sql::optionalText(row, "analysis");
                       if (!marked)
                           return SearchHitText{source, analysis.value_or("")};
                       const auto note = sql::optionalText(row, "note");
                       return SearchHitText{source,
                                            pair(note ? std::optional(Text::trimmed(*note)) : std::nullopt, analysis,
                                                 emDash)};
                   });
}

// The trimmed text, or `fallback` when nothing is left.
std::string trimmedOr(const std::string& text, const std::string& fallback)
{
    std::string trimmed = Text::trimmed(text);
    return trimmed.empty() ? fallback : trimmed;
}

// The title and the latest digest of a meeting or a page; none without a digest.
std::optional<SearchHitText> digestText(const SQLite::Statement& row)
{
    const auto digest = sql::optionalText(row, "digest");
    if (!digest)
        return std::nullopt;
    return SearchHitText{sql::text(row, "title"), stripMarkdown(*digest)};
}

// The source label and readable text of the hit; none when its source row is gone.
std::optional<SearchHitText> textOf(const SearchHit& hit, Statements& statements)
{
    const std::int64_t id = hit.sourceId();
    switch (hit.kind) {
    case SearchKind::screen:
        return screenshotText(statements, id, false);
    case SearchKind::marked:
        return screenshotText(statements, id, true);
    case SearchKind::note:
        return readOne(statements, "SELECT * FROM notes WHERE id = ?", id, [](const SQLite::Statement& row) {
            const WrittenNote note = WrittenNote::fromRow(row);
            const std::string title = Utf16::toUtf8(note.title);
            const std::string body = Utf16::toUtf8(note.body);
            return SearchHitText{DayNote(note.id, note.createdAt, title, body).displayTitle(),
                                 stripMarkdown(trimmedOr(body, title))};
        });
    case SearchKind::voice:
        return readOne(statements, "SELECT transcript FROM voice_notes WHERE id = ?", id,
                       [](const SQLite::Statement& row) {
                           return SearchHitText{"Voice note", sql::text(row, "transcript")};
                       });
    case SearchKind::meeting:
        return readOne(statements, "SELECT * FROM meetings WHERE id = ?", id, [](const SQLite::Statement& row) {
            const Meeting meeting = Meeting::fromRow(row);
            return SearchHitText{meeting.title, stripMarkdown(trimmedOr(meeting.notes, meeting.title))};
        });
    case SearchKind::digest:
        return readOne(statements,
                       "SELECT m.title, (SELECT response FROM meeting_digests WHERE meeting_id = m.id ORDER BY "
                       "created_at DESC, id DESC LIMIT 1) AS digest\n"
                       "FROM meetings m WHERE m.id = ?",
                       id, digestText);
    case SearchKind::summary:
        return readOne(statements,
                       "SELECT response FROM summaries WHERE day = ? ORDER BY created_at DESC, id DESC LIMIT 1",
                       hit.dayKey, [](const SQLite::Statement& row) {
                           return SearchHitText{"Day summary", stripMarkdown(sql::text(row, "response"))};
                       });
    case SearchKind::span:
        return readOne(statements, "SELECT app_name, window_title, url FROM focus_spans WHERE id = ?", id,
                       [](const SQLite::Statement& row) {
                           const auto title = sql::optionalText(row, "window_title");
                           return SearchHitText{pair(sql::optionalText(row, "app_name"), title, emDash),
                                                pair(title, sql::optionalText(row, "url"), middleDot)};
                       });
    case SearchKind::page:
        return readOne(statements, "SELECT title, content FROM web_clips WHERE id = ?", id,
                       [](const SQLite::Statement& row) {
                           return SearchHitText{sql::text(row, "title"), stripMarkdown(sql::text(row, "content"))};
                       });
    case SearchKind::pageDigest:
        return readOne(statements,
                       "SELECT c.title, (SELECT response FROM page_digests WHERE clip_id = c.id ORDER BY created_at "
                       "DESC, id DESC LIMIT 1) AS digest\n"
                       "FROM web_clips c WHERE c.id = ?",
                       id, digestText);
    }
    return std::nullopt;
}

} // namespace

SearchEngine::SearchEngine(std::shared_ptr<AppDatabase> db, std::vector<std::shared_ptr<const Retriever>> retrievers)
    : m_db(std::move(db))
    , m_retrievers(std::move(retrievers))
{
}

std::vector<SearchHit> SearchEngine::hits(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                          const SearchOptions& options) const
{
    SearchIndex::fillHashes(*m_db);
    return m_db->read(
        [&](SQLite::Database& connection) { return hitsInRead(terms, range, options, connection); });
}

std::vector<SearchHit> SearchEngine::hitsInRead(const std::vector<Term>& terms,
                                                const std::optional<InstantRange>& range,
                                                const SearchOptions& options, SQLite::Database& connection) const
{
    std::vector<SearchDoc> docs = matchingDocs(terms, range, connection);
    std::erase_if(docs, [&](const SearchDoc& doc) { return isPrivate(doc, options.rules); });
    return makeHits(docs, connection, options);
}

std::vector<SearchHit> SearchEngine::ranked(const std::vector<SearchHit>& hits, const std::vector<Term>& terms,
                                            const std::optional<InstantRange>& range, int limit) const
{
    const auto count = static_cast<std::size_t>(std::max(limit, 0));
    if (terms.empty())
        return {hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(std::min(count, hits.size()))};
    const std::vector<std::int64_t> fused = m_db->read([&](SQLite::Database& connection) {
        std::vector<std::vector<std::int64_t>> lists;
        for (const auto& retriever : m_retrievers)
            lists.push_back(retriever->ranked(terms, range, rankedPerRetriever, connection));
        return RankFusion::fuse(lists, fusionK);
    });
    std::unordered_map<std::int64_t, std::size_t> hitOfDoc;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        for (std::int64_t docId : hits[i].docIds)
            hitOfDoc.emplace(docId, i);
    }
    std::vector<SearchHit> best;
    std::unordered_set<std::size_t> taken;
    for (std::int64_t docId : fused) {
        if (best.size() >= count)
            break;
        const auto found = hitOfDoc.find(docId);
        if (found == hitOfDoc.end() || !taken.insert(found->second).second)
            continue;
        best.push_back(hits[found->second]);
    }
    return best;
}

std::vector<SearchDoc> SearchEngine::matchingDocs(const std::vector<Term>& terms,
                                                  const std::optional<InstantRange>& range,
                                                  SQLite::Database& connection) const
{
    if (m_retrievers.size() == 1)
        return m_retrievers.front()->matches(terms, range, connection);
    std::unordered_map<std::int64_t, SearchDoc> byId;
    for (const auto& retriever : m_retrievers) {
        for (SearchDoc& doc : retriever->matches(terms, range, connection))
            byId.insert_or_assign(doc.docId, std::move(doc));
    }
    std::vector<SearchDoc> docs;
    docs.reserve(byId.size());
    for (auto& [id, doc] : byId)
        docs.push_back(std::move(doc));
    std::sort(docs.begin(), docs.end(), [](const SearchDoc& a, const SearchDoc& b) {
        return a.start != b.start ? a.start > b.start : a.docId > b.docId;
    });
    return docs;
}

bool SearchEngine::isPrivate(const SearchDoc& doc, const PrivateRules& rules)
{
    switch (doc.kind) {
    case SearchKind::screen:
    case SearchKind::span:
    case SearchKind::page:
    case SearchKind::pageDigest:
        return doc.bundleId && !rules.isEmpty() && rules.matches(doc.foregroundState());
    default:
        return false;
    }
}

std::vector<SearchHit> SearchEngine::makeHits(const std::vector<SearchDoc>& docs, SQLite::Database& connection,
                                              const SearchOptions& options)
{
    HitBuilder builder(options);
    SpanStarts starts(connection);
    for (const SearchDoc& doc : docs)
        builder.add(doc, starts);
    return builder.takeHits();
}

bool SearchEngine::spanStartedBetween(const SearchDoc& older, const SearchDoc& newer, SQLite::Database& connection)
{
    return SpanStarts(connection).startedBetween(older, newer);
}

std::map<std::int64_t, SearchHitText> SearchEngine::texts(const std::vector<SearchHit>& hits) const
{
    return m_db->read([&](SQLite::Database& connection) {
        Statements statements(connection);
        std::map<std::int64_t, SearchHitText> texts;
        for (const SearchHit& hit : hits) {
            if (auto text = textOf(hit, statements))
                texts.insert_or_assign(hit.id, std::move(*text));
        }
        return texts;
    });
}

std::optional<SearchHitText> SearchEngine::hitText(const SearchHit& hit, SQLite::Database& connection)
{
    Statements statements(connection);
    return textOf(hit, statements);
}

SearchResults SearchEngine::results(const SearchQuery& query, const SearchOptions& options) const
{
    if (query.isEmpty())
        return SearchResults{.query = query, .hits = {}, .groups = {}, .matchedPeople = {}};
    SearchIndex::fillHashes(*m_db);
    std::optional<InstantRange> window;
    if (query.range)
        window = query.range->interval();
    return m_db->read([&](SQLite::Database& connection) {
        if (query.intent == SearchQuery::Intent::when)
            return peopleResults(query, window, options, connection);
        return SearchResults{
            .query = query,
            .hits = hitsInRead(withPeople(query.terms, query.people), window, options, connection),
            .groups = {},
            .matchedPeople = {},
        };
    });
}

SearchResults SearchEngine::firstPages(const SearchQuery& query, const SearchOptions& options, int pages) const
{
    if (query.isEmpty() || query.intent == SearchQuery::Intent::when || m_retrievers.size() != 1)
        return results(query, options);
    SearchIndex::fillHashes(*m_db);
    return m_db->read([&](SQLite::Database& connection) {
        return HitPages::first(*m_retrievers.front(), query, options, pages, connection);
    });
}

SearchResults SearchEngine::counted(SearchResults results, const SearchOptions& options) const
{
    if (!results.paging || results.paging->counts)
        return results;
    results.paging->counts = m_db->read([&](SQLite::Database& connection) {
        return HitPages::counts(*m_retrievers.front(), results, options, connection);
    });
    return results;
}

SearchResults SearchEngine::morePages(SearchResults results, const SearchOptions& options, int pages) const
{
    if (!results.paging || results.completeHitCount() >= static_cast<std::size_t>(std::max(pages, 1)) * pageSize)
        return results;
    m_db->read([&](SQLite::Database& connection) {
        HitPages::extend(*m_retrievers.front(), results, options, pages, connection);
    });
    return results;
}

SearchResults SearchEngine::peopleResults(const SearchQuery& query, const std::optional<InstantRange>& window,
                                          const SearchOptions& options, SQLite::Database& connection) const
{
    const std::vector<std::string> known = KnownPeople::load(connection, options.rules);
    std::map<std::string, std::vector<std::string>> matched;
    for (const std::string& name : query.people)
        matched[name] = KnownPeople::matching(name, known);

    std::vector<std::string> people = known;
    if (!query.people.empty()) {
        std::set<std::string> named;
        for (const auto& [name, names] : matched)
            named.insert(names.begin(), names.end());
        people.assign(named.begin(), named.end());
    }
    std::vector<PersonGroup> groups = Contacts::groups(connection, people, window, options);

    std::vector<const Contact*> contacts;
    for (const PersonGroup& group : groups) {
        for (const Contact& contact : group.contacts)
            contacts.push_back(&contact);
    }
    const auto duringContact = [&](const SearchHit& hit) {
        return std::any_of(contacts.begin(), contacts.end(), [&](const Contact* contact) {
            return contact->start <= hit.start && contact->end >= hit.start;
        });
    };
    std::vector<SearchHit> hits;
    std::unordered_set<std::int64_t> seen;
    for (const std::string& name : query.people) {
        for (SearchHit& hit : hitsInRead(withPeople(query.terms, {name}), window, options, connection)) {
            if (!seen.insert(hit.id).second || duringContact(hit))
                continue;
            hits.push_back(std::move(hit));
        }
    }
    std::sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
        return a.start != b.start ? a.start > b.start : a.id > b.id;
    });
    return SearchResults{
        .query = query,
        .hits = std::move(hits),
        .groups = std::move(groups),
        .matchedPeople = std::move(matched),
    };
}

} // namespace quillmere
