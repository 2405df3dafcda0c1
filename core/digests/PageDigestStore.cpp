#include "core/digests/PageDigestStore.h"

#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"

#include <SQLiteCpp/Statement.h>

#include <utility>

namespace quillmere {

PageDigestStore::PageDigestStore(std::shared_ptr<AppDatabase> db)
    : m_db(std::move(db))
{
}

std::int64_t PageDigestStore::insert(const PageDigest& digest) const
{
    return m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement insert(connection, "INSERT INTO page_digests (clip_id, created_at, model, prompt, "
                                             "response, thinking, duration_ms, truncated, fingerprint)\n"
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, digest.clipId);
        sql::bind(insert, 2, digest.createdAt);
        insert.bind(3, digest.model);
        insert.bind(4, digest.prompt);
        insert.bind(5, digest.response);
        insert.bind(6, digest.thinking ? 1 : 0);
        insert.bind(7, digest.durationMs);
        insert.bind(8, digest.truncated ? 1 : 0);
        insert.bind(9, digest.fingerprint);
        insert.exec();
        return connection.getLastInsertRowid();
    });
}

std::optional<PageDigest> PageDigestStore::latest(std::int64_t clipId) const
{
    return m_db->read([&](SQLite::Database& connection) -> std::optional<PageDigest> {
        SQLite::Statement query(
            connection, "SELECT * FROM page_digests WHERE clip_id = ? ORDER BY created_at DESC, id DESC LIMIT 1");
        query.bind(1, clipId);
        if (!query.executeStep())
            return std::nullopt;
        return PageDigest::fromRow(query);
    });
}

std::map<std::int64_t, PageDigest> PageDigestStore::latest(const std::vector<std::int64_t>& clipIds) const
{
    if (clipIds.empty())
        return {};
    return m_db->read([&](SQLite::Database& connection) {
        std::string sql = "SELECT * FROM page_digests WHERE clip_id IN (";
        for (std::size_t i = 0; i < clipIds.size(); ++i)
            sql += i == 0 ? "?" : ", ?";
        sql += ") ORDER BY created_at, id";
        SQLite::Statement query(connection, sql);
        for (std::size_t i = 0; i < clipIds.size(); ++i)
            query.bind(static_cast<int>(i + 1), clipIds[i]);
        // Read oldest first, so each clip ends with its latest version.
        std::map<std::int64_t, PageDigest> latest;
        while (query.executeStep()) {
            PageDigest digest = PageDigest::fromRow(query);
            latest.insert_or_assign(digest.clipId, std::move(digest));
        }
        return latest;
    });
}

std::vector<PageDigest> PageDigestStore::versions(std::int64_t clipId) const
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT * FROM page_digests WHERE clip_id = ? ORDER BY created_at, id");
        query.bind(1, clipId);
        std::vector<PageDigest> digests;
        while (query.executeStep())
            digests.push_back(PageDigest::fromRow(query));
        return digests;
    });
}

} // namespace quillmere
