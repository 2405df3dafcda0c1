#include "core/tracking/MeetingStore.h"

#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"

#include <SQLiteCpp/Statement.h>

namespace quillmere {

MeetingStore::MeetingStore(std::shared_ptr<AppDatabase> db)
    : m_db(std::move(db))
{
}

std::int64_t MeetingStore::insert(Instant startedAt, const std::string& title, const TimeZone& timeZone)
{
    return m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement insert(
            connection, "INSERT INTO meetings (started_at, last_seen_at, tz_offset, title) VALUES (?, ?, ?, ?)");
        sql::bind(insert, 1, startedAt);
        sql::bind(insert, 2, startedAt);
        insert.bind(3, timeZone.offsetSeconds(startedAt));
        insert.bind(4, title);
        insert.exec();
        return connection.getLastInsertRowid();
    });
}

void MeetingStore::heartbeat(std::int64_t id, Instant at)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(connection, "UPDATE meetings SET last_seen_at = ? WHERE id = ? AND ended_at IS NULL");
        sql::bind(update, 1, at);
        update.bind(2, id);
        update.exec();
    });
}

void MeetingStore::end(std::int64_t id, Instant at)
{
    m_db->write([&](SQLite::Database& connection) { writeEnd(connection, id, at); });
}

void MeetingStore::update(std::int64_t id, const std::string& title, const std::string& notes)
{
    m_db->write([&](SQLite::Database& connection) { writeUpdate(connection, id, title, notes); });
}

bool MeetingStore::updateTitle(std::int64_t id, const std::string& to, const std::string& ifCurrent)
{
    return m_db->write([&](SQLite::Database& connection) { return writeTitle(connection, id, to, ifCurrent); });
}

int MeetingStore::closeDangling()
{
    return m_db->write([](SQLite::Database& connection) {
        return connection.exec("UPDATE meetings SET ended_at = last_seen_at WHERE ended_at IS NULL");
    });
}

std::optional<Meeting> MeetingStore::get(std::int64_t id)
{
    return m_db->read([&](SQLite::Database& connection) { return fetch(connection, id); });
}

std::vector<Meeting> MeetingStore::overlapping(const InstantRange& range, Instant now)
{
    return m_db->read([&](SQLite::Database& connection) { return fetchOverlapping(connection, range, now); });
}

std::vector<Meeting> MeetingStore::fetchOverlapping(SQLite::Database& connection, const InstantRange& range,
                                                    Instant now)
{
    SQLite::Statement query(connection, "SELECT * FROM meetings\n"
                                        "WHERE started_at < ? AND coalesce(ended_at, max(?, started_at)) > ?\n"
                                        "ORDER BY started_at, id");
    sql::bind(query, 1, range.end);
    sql::bind(query, 2, now);
    sql::bind(query, 3, range.start);
    std::vector<Meeting> meetings;
    while (query.executeStep())
        meetings.push_back(Meeting::fromRow(query));
    return meetings;
}

std::optional<Meeting> MeetingStore::fetch(SQLite::Database& connection, std::int64_t id)
{
    SQLite::Statement query(connection, "SELECT * FROM meetings WHERE id = ?");
    query.bind(1, id);
    if (!query.executeStep())
        return std::nullopt;
    return Meeting::fromRow(query);
}

void MeetingStore::writeEnd(SQLite::Database& connection, std::int64_t id, Instant at)
{
    SQLite::Statement update(
        connection, "UPDATE meetings SET ended_at = max(?, started_at), last_seen_at = max(?, started_at) WHERE id = ?");
    sql::bind(update, 1, at);
    sql::bind(update, 2, at);
    update.bind(3, id);
    update.exec();
}

void MeetingStore::writeUpdate(SQLite::Database& connection, std::int64_t id, const std::string& title,
                               const std::string& notes)
{
    SQLite::Statement update(connection, "UPDATE meetings SET title = ?, notes = ? WHERE id = ?");
    update.bind(1, title);
    update.bind(2, notes);
    update.bind(3, id);
    update.exec();
}

bool MeetingStore::writeTitle(SQLite::Database& connection, std::int64_t id, const std::string& to,
                              const std::string& ifCurrent)
{
    SQLite::Statement update(connection, "UPDATE meetings SET title = ? WHERE id = ? AND title = ?");
    update.bind(1, to);
    update.bind(2, id);
    update.bind(3, ifCurrent);
    return update.exec() > 0;
}

} // namespace quillmere
