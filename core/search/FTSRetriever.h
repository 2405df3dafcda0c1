#pragma once

#include "core/search/Retriever.h"

#include <optional>
#include <string>

namespace quillmere {

// Matches through the full-text index search_fts. The user's words reach it only as quoted phrases in
// one bound argument, so no word is read as an operator, a column filter or a prefix.
class FTSRetriever final : public Retriever {
public:
    // Every term's words joined by blanks as one phrase ("ß" written "ss", double quotes doubled, in
    // double quotes); the phrases joined by blanks, so each is required. Terms without words are
    // dropped; none when no phrase is left.
    static std::optional<std::string> matchText(const std::vector<Term>& terms);

    // With no terms at all, every document of the range; with terms but no phrase, none.
    std::vector<SearchDoc> matches(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                   SQLite::Database& connection) const override;
    // The rows by descending id as the index yields them, uncopied.
    void scan(const std::vector<Term>& terms, const std::optional<InstantRange>& range, SQLite::Database& connection,
              const std::function<bool(const SearchDocRow&)>& visit) const override;
    // By BM25 (title and body weighing the same), newer first among equal scores.
    std::vector<std::int64_t> ranked(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                     int limit, SQLite::Database& connection) const override;
};

} // namespace quillmere
