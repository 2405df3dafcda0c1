#include "core/search/FTSRetriever.h"

#include "core/search/EpochMilliseconds.h"
#include "core/search/SearchText.h"

#include <SQLiteCpp/Statement.h>

namespace quillmere {

namespace {

const std::string rangeCondition = " AND d.started_at >= ? AND d.started_at < ?";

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
