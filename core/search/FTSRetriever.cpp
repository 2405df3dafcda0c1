#include "core/search/FTSRetriever.h"

#include "core/search/EpochMilliseconds.h"
#include "core/search/SearchText.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <memory>

namespace quillmere {

namespace {

const std::string rangeCondition = " AND d.started_at >= ? AND d.started_at < ?";

// The documents' fields without their texts, as search_doc_facts holds them: a scan of many matches then
// reads small rows that lie together instead of one page of long texts per match.
const std::string matchedDocs = " FROM search_fts JOIN search_doc_facts d ON d.doc_id = search_fts.rowid"
                                " WHERE search_fts MATCH ?";

// The phrase as the index stores its words ("ß" as "ss", "ẞ" as "SS"), with double quotes doubled.
std::string quotedPhrase(std::string_view words)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words.substr(i).starts_with("ß")) {
            out += "ss";
            i += std::string_view("ß").size() - 1;
        } else if (words.substr(i).starts_with("ẞ")) {
            out += "SS";
            i += std::string_view("ẞ").size() - 1;
        } else if (words[i] == '"') {
            out += "\"\"";
        } else {
            out += words[i];
        }
    }
    return out + "\"";
}

void bindRange(SQLite::Statement& statement, int firstIndex, const std::optional<InstantRange>& range)
{
    if (!range)
        return;
    statement.bind(firstIndex, epochMilliseconds(range->start));
    statement.bind(firstIndex + 1, epochMilliseconds(range->end));
}

// The text of a column that may be NULL; it lasts until the statement steps on.
std::optional<std::string_view> optionalText(sqlite3_stmt* row, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    if (!text)
        return std::nullopt;
    return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
}

std::optional<std::int64_t> optionalInteger(sqlite3_stmt* row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(row, column);
}

// The text of `matches`' statement before its order, and its MATCH text; none when nothing matches.
struct MatchSql {
    std::string sql;
    std::optional<std::string> match;
};

std::optional<MatchSql> matchSql(const std::vector<Term>& terms, const std::optional<InstantRange>& range)
{
    auto match = FTSRetriever::matchText(terms);
    if (!match && !terms.empty())
        return std::nullopt;
    std::string sql = std::string("SELECT ") + SearchDoc::columns;
    if (match)
        sql += matchedDocs;
    else
        sql += " FROM search_doc_facts d WHERE 1";
    if (range)
        sql += rangeCondition;
    return MatchSql{std::move(sql), std::move(match)};
}

void check(SQLite::Database& connection, int code)
{
    if (code != SQLITE_OK)
        throw SQLite::Exception(connection.getHandle(), code);
}

} // namespace

std::optional<std::string> FTSRetriever::matchText(const std::vector<Term>& terms)
{
    std::string text;
    for (const Term& term : terms) {
        std::string phrase;
        for (const std::string& word : SearchText::words(term.text)) {
            if (!phrase.empty())
                phrase += ' ';
            phrase += word;
        }
        if (phrase.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += quotedPhrase(phrase);
    }
    if (text.empty())
        return std::nullopt;
    return text;
}

std::vector<SearchDoc> FTSRetriever::matches(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                             SQLite::Database& connection) const
{
    const auto text = matchSql(terms, range);
    if (!text)
        return {};
    SQLite::Statement query(connection, text->sql + " ORDER BY d.started_at DESC, d.doc_id DESC");
    int index = 1;
    if (text->match)
        query.bind(index++, *text->match);
    bindRange(query, index, range);
    std::vector<SearchDoc> docs;
    while (query.executeStep()) {
        if (auto doc = SearchDoc::fromRow(query))
            docs.push_back(std::move(*doc));
    }
    return docs;
}

void FTSRetriever::scan(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                        SQLite::Database& connection, const std::function<bool(const SearchDocRow&)>& visit) const
{
    const auto text = matchSql(terms, range);
    if (!text)
        return;
    // The index hands its matches out in either order of the ids without sorting them.
    const std::string sql = text->sql + (text->match ? " ORDER BY search_fts.rowid DESC" : " ORDER BY d.doc_id DESC");
    // Straight on SQLite's statement: a scan may pass a few hundred thousand rows.
    sqlite3_stmt* prepared = nullptr;
    check(connection, sqlite3_prepare_v2(connection.getHandle(), sql.c_str(), -1, &prepared, nullptr));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> row(prepared, sqlite3_finalize);
    int index = 1;
    if (text->match)
        check(connection, sqlite3_bind_text(prepared, index++, text->match->c_str(),
                                            static_cast<int>(text->match->size()), SQLITE_TRANSIENT));
    if (range) {
        check(connection, sqlite3_bind_int64(prepared, index++, epochMilliseconds(range->start)));
        check(connection, sqlite3_bind_int64(prepared, index, epochMilliseconds(range->end)));
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(prepared, 1));
        const auto kind = kindText ? searchKindFromText(std::string_view(
                                         kindText, static_cast<std::size_t>(sqlite3_column_bytes(prepared, 1))))
                                   : std::nullopt;
        if (!kind)
            continue;
        const bool goOn = visit(SearchDocRow{
            .docId = sqlite3_column_int64(prepared, 0),
            .kind = *kind,
            .sourceId = sqlite3_column_int64(prepared, 2),
            .startedAt = sqlite3_column_int64(prepared, 3),
            .endedAt = optionalInteger(prepared, 4),
            .tzOffset = optionalInteger(prepared, 5),
            .bundleId = optionalText(prepared, 6),
            .windowTitle = optionalText(prepared, 7),
            .url = optionalText(prepared, 8),
        });
        if (!goOn)
            return;
    }
    if (step != SQLITE_DONE)
        check(connection, step);
}

std::vector<std::int64_t> FTSRetriever::ranked(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                               int limit, SQLite::Database& connection) const
{
    const auto match = matchText(terms);
    if (!match)
        return {};
    std::string sql = "SELECT d.doc_id" + matchedDocs;
    if (range)
        sql += rangeCondition;
    sql += " ORDER BY bm25(search_fts), d.started_at DESC LIMIT ?";

    SQLite::Statement query(connection, sql);
    query.bind(1, *match);
    bindRange(query, 2, range);
    query.bind(range ? 4 : 2, limit);
    std::vector<std::int64_t> ids;
    while (query.executeStep())
        ids.push_back(query.getColumn(0).getInt64());
    return ids;
}

} // namespace quillmere
