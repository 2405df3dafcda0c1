#include "core/notes/ClipStore.h"

#include "core/storage/SearchDocumentSql.h"
#include "core/storage/Sql.h"

#include <string_view>

namespace quillmere {

namespace {

std::string pageQuery(std::string_view condition)
{
    return "SELECT 'page', id, first_clipped_at, NULL, tz_offset, bundle_id, title, url,\n       "
        + SearchDocumentSql::folded("title") + ", " + SearchDocumentSql::folded("url || char(10) || content")
        + "\nFROM web_clips WHERE " + std::string(condition);
}

std::string pageDigestQuery(std::string_view condition)
{
    return "SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', "
        + SearchDocumentSql::folded("d.response")
        + "\nFROM web_clips c JOIN page_digests d\n  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id "
          "ORDER BY created_at DESC, id DESC LIMIT 1)\nWHERE "
        + SearchDocumentSql::notBlank("d.response") + " AND " + std::string(condition);
}

std::string pageDigestRefresh(const std::string& clipId)
{
    return SearchDocumentSql::refresh("page_digest", clipId, pageDigestQuery("c.id = " + clipId));
}

std::string clipRefreshes()
{
    return SearchDocumentSql::refresh("page", "new.id", pageQuery("id = new.id")) + "\n" + pageDigestRefresh("new.id");
}

std::string buildSearchTriggerSQL()
{
    const std::string end = "\nEND;";
    return "CREATE TRIGGER search_clips_ai AFTER INSERT ON web_clips BEGIN\n" + clipRefreshes() + end + "\n"
        + "CREATE TRIGGER search_clips_au AFTER UPDATE OF first_clipped_at, tz_offset, bundle_id, url, title, "
          "content ON web_clips BEGIN\n"
        + clipRefreshes() + end + "\n" + "CREATE TRIGGER search_clips_ad AFTER DELETE ON web_clips BEGIN\n"
        + SearchDocumentSql::removal("page", "old.id") + "\n" + SearchDocumentSql::removal("page_digest", "old.id") + end
        + "\n" + "CREATE TRIGGER search_page_digests_ai AFTER INSERT ON page_digests BEGIN\n"
        + pageDigestRefresh("new.clip_id") + end + "\n"
        + "CREATE TRIGGER search_page_digests_au AFTER UPDATE ON page_digests BEGIN\n"
        + pageDigestRefresh("old.clip_id") + "\n" + pageDigestRefresh("new.clip_id") + end + "\n"
        + "CREATE TRIGGER search_page_digests_ad AFTER DELETE ON page_digests BEGIN\n"
        + pageDigestRefresh("old.clip_id") + end;
}

} // namespace

const std::string& ClipStore::searchTriggerSQL()
{
    static const std::string text = buildSearchTriggerSQL();
    return text;
}

std::vector<Clip> ClipStore::fetchClips(SQLite::Database& connection, const InstantRange& range)
{
    SQLite::Statement query(
        connection,
        "SELECT * FROM web_clips WHERE first_clipped_at >= ? AND first_clipped_at < ? ORDER BY first_clipped_at, id");
    sql::bind(query, 1, range.start);
    sql::bind(query, 2, range.end);
    std::vector<Clip> clips;
    while (query.executeStep())
        clips.push_back(Clip::fromRow(query));
    return clips;
}

std::optional<Clip> ClipStore::fetchClip(SQLite::Database& connection, std::int64_t id)
{
    SQLite::Statement query(connection, "SELECT * FROM web_clips WHERE id = ?");
    query.bind(1, id);
    if (!query.executeStep())
        return std::nullopt;
    return Clip::fromRow(query);
}

} // namespace quillmere
