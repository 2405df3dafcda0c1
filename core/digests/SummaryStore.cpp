#include "core/digests/SummaryStore.h"

#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"

#include <SQLiteCpp/Statement.h>

#include <utility>

namespace quillmere {

SummaryStore::SummaryStore(std::shared_ptr<AppDatabase> db)
    : m_db(std::move(db))
{
}

std::int64_t SummaryStore::insert(const DaySummary& summary) const
{
    return m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement insert(connection, "INSERT INTO summaries (day, created_at, covers_until, model, prompt, "
                                             "response, thinking, duration_ms, truncated)\n"
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, summary.day);
        sql::bind(insert, 2, summary.createdAt);
        sql::bind(insert, 3, summary.coversUntil);
        insert.bind(4, summary.model);
        insert.bind(5, summary.prompt);
        insert.bind(6, summary.response);
        insert.bind(7, summary.thinking ? 1 : 0);
        insert.bind(8, summary.durationMs);
        insert.bind(9, summary.truncated ? 1 : 0);
        insert.exec();
        return connection.getLastInsertRowid();
    });
}

std::optional<DaySummary> SummaryStore::latest(const std::string& day) const
{
    return m_db->read([&](SQLite::Database& connection) -> std::optional<DaySummary> {
        SQLite::Statement query(connection,
                                "SELECT * FROM summaries WHERE day = ? ORDER BY created_at DESC, id DESC LIMIT 1");
        query.bind(1, day);
        if (!query.executeStep())
            return std::nullopt;
        return DaySummary::fromRow(query);
    });
}

std::vector<DaySummary> SummaryStore::versions(const std::string& day) const
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT * FROM summaries WHERE day = ? ORDER BY created_at, id");
        query.bind(1, day);
        std::vector<DaySummary> summaries;
        while (query.executeStep())
            summaries.push_back(DaySummary::fromRow(query));
        return summaries;
    });
}

} // namespace quillmere
