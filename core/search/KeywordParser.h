#pragma once

#include "core/search/SearchQuery.h"
#include "core/search/Term.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Typed text as a search: its words, lower-cased, without stop words and repeats.
namespace quillmere::KeywordParser {

// The English and German words that never become terms; built once, on first use, on any thread.
const std::unordered_set<std::string>& stopWords();

// A query of `terms(text)` alone: no intent, no people, no range.
SearchQuery query(std::string_view text);
// The words of the text (SearchText::words), lower-cased with diacritics and "ß" kept, stop words and
// repeats dropped, in order: "What did marketing say about the Q3 budget? Budget!" gives marketing,
// say, q3, budget.
std::vector<Term> terms(std::string_view text);

} // namespace quillmere::KeywordParser
