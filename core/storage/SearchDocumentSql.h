#pragma once

#include <string>
#include <string_view>

// Pieces of the trigger SQL that keeps the search documents (`search_docs`) in step with their source
// rows, shared by the search index and the web clip triggers.
namespace quillmere::SearchDocumentSql {

// The ten document columns, kind to body, in the order every selection yields them.
std::string columns();

// Replaces the document of `kind` for `source` by what `select` yields for that one source row, or
// removes it when `select` yields nothing; keeps text_hash only when title and body stay the same.
std::string refresh(std::string_view kind, std::string_view source, std::string_view select);
std::string removal(std::string_view kind, std::string_view source);
// `expression` with ß written ss and ẞ written SS, as every indexed text is stored.
std::string folded(std::string_view expression);
// The SQL test that `expression` is not blank (spaces, tabs, line feeds, carriage returns).
std::string notBlank(std::string_view expression);

} // namespace quillmere::SearchDocumentSql
