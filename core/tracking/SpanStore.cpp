#include "core/tracking/SpanStore.h"

#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"

#include <SQLiteCpp/Statement.h>

namespace quillmere {

SpanStore::SpanStore(std::shared_ptr<AppDatabase> db)
    : m_db(std::move(db))
{
}

std::int64_t SpanStore::open(const ForegroundState& state, Instant at, const TimeZone& timeZone)
{
    return m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement insert(connection,
                                 "INSERT INTO focus_spans (started_at, last_seen_at, tz_offset, bundle_id, app_name, "
                                 "window_title, url)\nVALUES (?, ?, ?, ?, ?, ?, ?)");
        sql::bind(insert, 1, at);
        sql::bind(insert, 2, at);
        insert.bind(3, timeZone.offsetSeconds(at));
        insert.bind(4, state.bundleId);
        insert.bind(5, state.appName);
        sql::bind(insert, 6, state.title);
        sql::bind(insert, 7, state.url);
        insert.exec();
        return connection.getLastInsertRowid();
    });
}

void SpanStore::close(std::int64_t id, Instant at, EndReason reason)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(connection,
                                 "UPDATE focus_spans SET ended_at = ?, last_seen_at = ?, end_reason = ? WHERE id = ?");
        sql::bind(update, 1, at);
        sql::bind(update, 2, at);
        update.bind(3, std::string(endReasonText(reason)));
        update.bind(4, id);
        update.exec();
    });
}

void SpanStore::heartbeat(std::int64_t id, Instant at)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(connection,
                                 "UPDATE focus_spans SET last_seen_at = ? WHERE id = ? AND ended_at IS NULL");
        sql::bind(update, 1, at);
        update.bind(2, id);
        update.exec();
    });
}

int SpanStore::closeDanglingSpans()
{
    return m_db->write([](SQLite::Database& connection) {
        SQLite::Statement update(connection,
                                 "UPDATE focus_spans SET ended_at = last_seen_at, end_reason = ? WHERE ended_at IS NULL");
        update.bind(1, std::string(endReasonText(EndReason::crash)));
        return update.exec();
    });
}

std::vector<FocusSpan> SpanStore::all()
{
    return m_db->read([](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT * FROM focus_spans ORDER BY started_at, id");
        std::vector<FocusSpan> spans;
        while (query.executeStep())
            spans.push_back(FocusSpan::fromRow(query));
        return spans;
    });
}

} // namespace quillmere
