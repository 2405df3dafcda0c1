#include "core/search/FTSRetriever.h"

#include "core/search/EpochMilliseconds.h"
#include "core/search/SearchText.h"

#include <SQLiteCpp/Statement.h>

namespace quillmere {

namespace {

const std::string rangeCondition = " AND d.started_at >= ? AND d.started_at < ?";

std::string replaced(std::string text, std::string_view what, std::string_view with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

void bindRange(SQLite::Statement& statement, int firstIndex, const std::optional<InstantRange>& range)
{
    if (!range)
        return;
    statement.bind(firstIndex, epochMilliseconds(range->start));
    statement.bind(firstIndex + 1, epochMilliseconds(range->end));
}

} // namespace

std::optional<std::string> FTSRetriever::matchText(const std::vector<Term>& terms)
{
    std::string text;
    for (const Term& term : terms) {
        std::string phrase;
        for (const std::string& word : SearchText::words(term.text))
            phrase += (phrase.empty() ? "" : " ") + word;
        if (phrase.empty())
            continue;
        phrase = replaced(replaced(replaced(std::move(phrase), "ß", "ss"), "ẞ", "SS"), "\"", "\"\"");
        text += (text.empty() ? "\"" : " \"") + phrase + "\"";
    }
    if (text.empty())
        return std::nullopt;
    return text;
}

std::vector<SearchDoc> FTSRetriever::matches(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                             SQLite::Database& connection) const
{
    const auto match = matchText(terms);
    if (!match && !terms.empty())
        return {};
    std::string sql = std::string("SELECT ") + SearchDoc::columns;
    if (match)
        sql += " FROM search_fts JOIN search_docs d ON d.doc_id = search_fts.rowid WHERE search_fts MATCH ?";
    else
        sql += " FROM search_docs d WHERE 1";
    if (range)
        sql += rangeCondition;
    sql += " ORDER BY d.started_at DESC, d.doc_id DESC";

    SQLite::Statement query(connection, sql);
    int index = 1;
    if (match)
        query.bind(index++, *match);
    bindRange(query, index, range);
    std::vector<SearchDoc> docs;
    while (query.executeStep()) {
        if (auto doc = SearchDoc::fromRow(query))
            docs.push_back(std::move(*doc));
    }
    return docs;
}

std::vector<std::int64_t> FTSRetriever::ranked(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                               int limit, SQLite::Database& connection) const
{
    const auto match = matchText(terms);
    if (!match)
        return {};
    std::string sql = "SELECT d.doc_id FROM search_fts JOIN search_docs d ON d.doc_id = search_fts.rowid "
                      "WHERE search_fts MATCH ?";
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
