#include "tests/support/DigestRecords.h"

#include <SQLiteCpp/Statement.h>

namespace quillmere::test {

namespace {

template <typename... Values>
void insert(AppDatabase& db, const std::string& sql, const Values&... values)
{
    db.write([&](SQLite::Database& connection) {
        SQLite::Statement statement(connection, sql);
        int index = 0;
        (statement.bind(++index, values), ...);
        statement.exec();
    });
}

} // namespace

void insertMeeting(AppDatabase& db, std::int64_t id, Instant start, std::optional<Instant> end,
                   const std::string& title, const std::string& notes)
{
    if (end)
        insert(db,
               "INSERT INTO meetings (id, started_at, ended_at, last_seen_at, tz_offset, title, notes) "
               "VALUES (?, ?, ?, ?, 0, ?, ?)",
               id, epochMillis(start), epochMillis(*end), epochMillis(*end), title, notes);
    else
        insert(db,
               "INSERT INTO meetings (id, started_at, ended_at, last_seen_at, tz_offset, title, notes) "
               "VALUES (?, ?, NULL, ?, 0, ?, ?)",
               id, epochMillis(start), epochMillis(start), title, notes);
}

void insertSpan(AppDatabase& db, Instant start, Instant end, const std::string& appName,
                const std::string& windowTitle)
{
    insert(db,
           "INSERT INTO focus_spans (started_at, ended_at, last_seen_at, tz_offset, bundle_id, app_name, window_title) "
           "VALUES (?, ?, ?, 0, ?, ?, ?)",
           epochMillis(start), epochMillis(end), epochMillis(end), "org.example." + appName, appName, windowTitle);
}

void insertNote(AppDatabase& db, Instant createdAt, const std::string& title, const std::string& body)
{
    insert(db, "INSERT INTO notes (created_at, updated_at, tz_offset, title, body) VALUES (?, ?, 0, ?, ?)",
           epochMillis(createdAt), epochMillis(createdAt), title, body);
}

void insertMarkedMoment(AppDatabase& db, Instant takenAt, const std::string& note)
{
    insert(db,
           "INSERT INTO screenshots (taken_at, tz_offset, display_id, path, width, height, status, attempts, kind, "
           "note) VALUES (?, 0, 1, 'marked/shot.jpg', 10, 10, 'awaiting_note', 0, 'marked', ?)",
           epochMillis(takenAt), note);
}

void insertClip(AppDatabase& db, std::int64_t id, Instant firstClippedAt, Instant clippedAt, const std::string& url,
                const std::string& title, const std::string& content)
{
    insert(db,
           "INSERT INTO web_clips (id, first_clipped_at, clipped_at, tz_offset, bundle_id, url, page_url, title, "
           "content) VALUES (?, ?, ?, 0, 'com.google.Chrome', ?, ?, ?, ?)",
           id, epochMillis(firstClippedAt), epochMillis(clippedAt), url, url, title, content);
}

} // namespace quillmere::test
