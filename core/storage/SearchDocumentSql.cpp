#include "core/storage/SearchDocumentSql.h"

namespace quillmere::SearchDocumentSql {

namespace {

std::string str(std::string_view text)
{
    return std::string(text);
}

} // namespace

std::string columns()
{
    return "kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body";
}

std::string refresh(std::string_view kind, std::string_view source, std::string_view select)
{
    return "DELETE FROM search_docs WHERE kind = '" + str(kind) + "' AND source_id = " + str(source)
        + "\n  AND NOT EXISTS (SELECT 1 FROM (" + str(select) + "));\nINSERT INTO search_docs (" + columns()
        + ")\n" + str(select)
        + "\nON CONFLICT (kind, source_id) DO UPDATE SET\n"
          "  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,\n"
          "  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,\n"
          "  title = excluded.title, body = excluded.body,\n"
          "  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body\n"
          "                   THEN search_docs.text_hash END;";
}

std::string removal(std::string_view kind, std::string_view source)
{
    return "DELETE FROM search_docs WHERE kind = '" + str(kind) + "' AND source_id = " + str(source) + ";";
}

std::string folded(std::string_view expression)
{
    return "replace(replace(" + str(expression) + ", 'ß', 'ss'), 'ẞ', 'SS')";
}

std::string notBlank(std::string_view expression)
{
    return "trim(" + str(expression) + ", ' ' || char(9, 10, 13)) <> ''";
}

} // namespace quillmere::SearchDocumentSql
