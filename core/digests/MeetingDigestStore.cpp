#include "core/digests/MeetingDigestStore.h"

#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"

#include <SQLiteCpp/Statement.h>

#include <utility>

namespace quillmere {

MeetingDigestStore::MeetingDigestStore(std::shared_ptr<AppDatabase> db)
    : m_db(std::move(db))
{
}

std::int64_t MeetingDigestStore::insert(const MeetingDigest& digest) const
{
    return m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement insert(connection, "INSERT INTO meeting_digests (meeting_id, created_at, model, prompt, "
                                             "response, thinking, duration_ms, truncated, fingerprint)\n"
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, digest.meetingId);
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

std::optional<MeetingDigest> MeetingDigestStore::latest(std::int64_t meetingId) const
{
    return m_db->read([&](SQLite::Database& connection) -> std::optional<MeetingDigest> {
        SQLite::Statement query(
            connection, "SELECT * FROM meeting_digests WHERE meeting_id = ? ORDER BY created_at DESC, id DESC LIMIT 1");
        query.bind(1, meetingId);
        if (!query.executeStep())
            return std::nullopt;
        return MeetingDigest::fromRow(query);
    });
}

std::map<std::int64_t, MeetingDigest> MeetingDigestStore::latest(const std::vector<std::int64_t>& meetingIds) const
{
    if (meetingIds.empty())
        return {};
    return m_db->read([&](SQLite::Database& connection) {
        std::string sql = "SELECT * FROM meeting_digests WHERE meeting_id IN (";
        for (std::size_t i = 0; i < meetingIds.size(); ++i)
            sql += i == 0 ? "?" : ", ?";
        sql += ") ORDER BY created_at, id";
        SQLite::Statement query(connection, sql);
        for (std::size_t i = 0; i < meetingIds.size(); ++i)
            query.bind(static_cast<int>(i + 1), meetingIds[i]);
        // Read oldest first, so each meeting ends with its latest version.
        std::map<std::int64_t, MeetingDigest> latest;
        while (query.executeStep()) {
            MeetingDigest digest = MeetingDigest::fromRow(query);
            latest.insert_or_assign(digest.meetingId, std::move(digest));
        }
        return latest;
    });
}

std::vector<MeetingDigest> MeetingDigestStore::versions(std::int64_t meetingId) const
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection,
                                "SELECT * FROM meeting_digests WHERE meeting_id = ? ORDER BY created_at, id");
        query.bind(1, meetingId);
        std::vector<MeetingDigest> digests;
        while (query.executeStep())
            digests.push_back(MeetingDigest::fromRow(query));
        return digests;
    });
}

} // namespace quillmere
