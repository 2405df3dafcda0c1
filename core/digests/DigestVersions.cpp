#include "core/digests/DigestVersions.h"

#include "core/digests/MeetingDigest.h"
#include "core/digests/PageDigest.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"

#include <SQLiteCpp/Statement.h>

#include <utility>

namespace quillmere {

template <typename Digest>
DigestVersions<Digest>::DigestVersions(std::shared_ptr<AppDatabase> db, std::string table, std::string ownerColumn,
                                       std::int64_t Digest::*owner)
    : m_db(std::move(db))
    , m_table(std::move(table))
    , m_ownerColumn(std::move(ownerColumn))
    , m_owner(owner)
{
}

template <typename Digest>
std::int64_t DigestVersions<Digest>::insert(const Digest& digest) const
{
    return m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement insert(connection, "INSERT INTO " + m_table + " (" + m_ownerColumn
                                                 + ", created_at, model, prompt, response, thinking, duration_ms, "
                                                   "truncated, fingerprint)\nVALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, digest.*m_owner);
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

template <typename Digest>
std::optional<Digest> DigestVersions<Digest>::latest(std::int64_t ownerId) const
{
    return m_db->read([&](SQLite::Database& connection) -> std::optional<Digest> {
        SQLite::Statement query(connection, "SELECT * FROM " + m_table + " WHERE " + m_ownerColumn
                                                + " = ? ORDER BY created_at DESC, id DESC LIMIT 1");
        query.bind(1, ownerId);
        if (!query.executeStep())
            return std::nullopt;
        return Digest::fromRow(query);
    });
}

template <typename Digest>
std::map<std::int64_t, Digest> DigestVersions<Digest>::latest(const std::vector<std::int64_t>& ownerIds) const
{
    if (ownerIds.empty())
        return {};
    return m_db->read([&](SQLite::Database& connection) {
        std::string sql = "SELECT * FROM " + m_table + " WHERE " + m_ownerColumn + " IN (";
        for (std::size_t i = 0; i < ownerIds.size(); ++i)
            sql += i == 0 ? "?" : ", ?";
        sql += ") ORDER BY created_at, id";
        SQLite::Statement query(connection, sql);
        for (std::size_t i = 0; i < ownerIds.size(); ++i)
            query.bind(static_cast<int>(i + 1), ownerIds[i]);
        // Read oldest first, so each owner ends with its latest version.
        std::map<std::int64_t, Digest> latest;
        while (query.executeStep()) {
            Digest digest = Digest::fromRow(query);
            const std::int64_t owner = digest.*m_owner;
            latest.insert_or_assign(owner, std::move(digest));
        }
        return latest;
    });
}

template <typename Digest>
std::vector<Digest> DigestVersions<Digest>::versions(std::int64_t ownerId) const
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection,
                                "SELECT * FROM " + m_table + " WHERE " + m_ownerColumn + " = ? ORDER BY created_at, id");
        query.bind(1, ownerId);
        std::vector<Digest> digests;
        while (query.executeStep())
            digests.push_back(Digest::fromRow(query));
        return digests;
    });
}

template class DigestVersions<MeetingDigest>;
template class DigestVersions<PageDigest>;

} // namespace quillmere
