#include "tests/core/search/SearchRecords.h"

#include "core/storage/Sql.h"

#include <SQLiteCpp/Statement.h>

#include <utility>

namespace quillmere::test {

namespace {

void bindValue(SQLite::Statement& statement, int index, std::int64_t value)
{
    statement.bind(index, value);
}

void bindValue(SQLite::Statement& statement, int index, int value)
{
    statement.bind(index, value);
}

void bindValue(SQLite::Statement& statement, int index, const std::string& value)
{
    statement.bind(index, value);
}

void bindValue(SQLite::Statement& statement, int index, const std::optional<std::string>& value)
{
    sql::bind(statement, index, value);
}

void bindValue(SQLite::Statement& statement, int index, Instant value)
{
    sql::bind(statement, index, value);
}

void bindValue(SQLite::Statement& statement, int index, const std::optional<Instant>& value)
{
    sql::bind(statement, index, value);
}

// Runs one statement with its arguments bound in order, in one write.
template <typename... Arguments>
void insert(AppDatabase& db, const char* sql, const Arguments&... arguments)
{
    db.write([&](SQLite::Database& connection) {
        SQLite::Statement statement(connection, sql);
        int index = 0;
        (bindValue(statement, ++index, arguments), ...);
        statement.exec();
    });
}

const SearchRecords::Window noWindow{};

} // namespace

SearchRecords::SearchRecords(std::shared_ptr<AppDatabase> db, int tzOffset)
    : m_db(std::move(db))
    , m_tzOffset(tzOffset)
{
}

void SearchRecords::span(std::int64_t id, Instant start, std::optional<Instant> end, const Window& window)
{
    span(id, start, end, window, m_tzOffset);
}

void SearchRecords::span(std::int64_t id, Instant start, std::optional<Instant> end, const Window& window,
                         int tzOffset)
{
    insert(*m_db,
           "INSERT INTO focus_spans (id, started_at, ended_at, last_seen_at, tz_offset, bundle_id, app_name, "
           "window_title, url) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           id, start, end, end.value_or(start), tzOffset, window.bundleId, window.appName, window.title, window.url);
}

void SearchRecords::screenshot(std::int64_t id, Instant takenAt, const std::optional<Window>& window,
                               const std::string& kind, const std::optional<std::string>& note)
{
    const Window& w = window ? *window : noWindow;
    const auto orNone = [&](const std::string& text) {
        return window ? std::optional<std::string>(text) : std::nullopt;
    };
    insert(*m_db,
           "INSERT INTO screenshots (id, taken_at, tz_offset, display_id, path, width, height, bundle_id, app_name, "
           "window_title, url, status, kind, note) "
           "VALUES (?, ?, ?, 1, 'shots/a.jpg', 10, 10, ?, ?, ?, ?, 'done', ?, ?)",
           id, takenAt, m_tzOffset, orNone(w.bundleId), orNone(w.appName), w.title, w.url, kind, note);
}

void SearchRecords::analysis(std::int64_t screenshotId, Instant createdAt, const std::string& response)
{
    insert(*m_db,
           "INSERT INTO analyses (screenshot_id, created_at, model, prompt, response, duration_ms) "
           "VALUES (?, ?, 'm', 'p', ?, 1)",
           screenshotId, createdAt, response);
}

void SearchRecords::note(std::int64_t id, Instant createdAt, const std::string& title, const std::string& body)
{
    insert(*m_db,
           "INSERT INTO notes (id, created_at, updated_at, tz_offset, title, body) VALUES (?, ?, ?, ?, ?, ?)", id,
           createdAt, createdAt, m_tzOffset, title, body);
}

void SearchRecords::voice(std::int64_t id, Instant start, Instant end, const std::string& transcript)
{
    insert(*m_db,
           "INSERT INTO voice_notes (id, started_at, ended_at, tz_offset, audio_path, locale, transcript, state) "
           "VALUES (?, ?, ?, ?, NULL, 'en_US', ?, 'done')",
           id, start, end, m_tzOffset, transcript);
}

void SearchRecords::meeting(std::int64_t id, Instant start, std::optional<Instant> end, const std::string& title,
                            const std::string& notes, std::optional<Instant> lastSeen)
{
    insert(*m_db,
           "INSERT INTO meetings (id, started_at, ended_at, last_seen_at, tz_offset, title, notes) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           id, start, end, lastSeen.value_or(end.value_or(start)), m_tzOffset, title, notes);
}

void SearchRecords::meetingDigest(std::int64_t meetingId, Instant createdAt, const std::string& response)
{
    insert(*m_db,
           "INSERT INTO meeting_digests (meeting_id, created_at, model, prompt, response, thinking, duration_ms, "
           "truncated, fingerprint) VALUES (?, ?, 'm', 'p', ?, 0, 1, 0, 'f')",
           meetingId, createdAt, response);
}

void SearchRecords::summary(const std::string& day, Instant createdAt, Instant coversUntil,
                            const std::string& response)
{
    insert(*m_db,
           "INSERT INTO summaries (day, created_at, covers_until, model, prompt, response, thinking, duration_ms) "
           "VALUES (?, ?, ?, 'm', 'p', ?, 0, 1)",
           day, createdAt, coversUntil, response);
}

void SearchRecords::clip(std::int64_t id, Instant at, const std::string& bundleId, const std::string& url,
                         const std::string& title, const std::string& content)
{
    insert(*m_db,
           "INSERT INTO web_clips (id, first_clipped_at, clipped_at, tz_offset, bundle_id, url, page_url, title, "
           "content) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           id, at, at, m_tzOffset, bundleId, url, url, title, content);
}

void SearchRecords::pageDigest(std::int64_t clipId, Instant createdAt, const std::string& response)
{
    insert(*m_db,
           "INSERT INTO page_digests (clip_id, created_at, model, prompt, response, thinking, duration_ms, "
           "truncated, fingerprint) VALUES (?, ?, 'm', 'p', ?, 0, 1, 0, 'f')",
           clipId, createdAt, response);
}

} // namespace quillmere::test
