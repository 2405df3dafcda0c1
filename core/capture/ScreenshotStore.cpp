#include "core/capture/ScreenshotStore.h"

#include "core/base/Text.h"
#include "core/settings/PrivateRules.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"

#include <SQLiteCpp/Statement.h>

#include <utility>

namespace quillmere {

namespace {

std::optional<std::string> cleanedNote(const std::optional<std::string>& note)
{
    if (!note)
        return std::nullopt;
    std::string text = Text::trimmed(*note);
    if (text.empty())
        return std::nullopt;
    return text;
}

std::vector<Screenshot> screenshots(SQLite::Statement& query)
{
    std::vector<Screenshot> rows;
    while (query.executeStep())
        rows.push_back(Screenshot::fromRow(query));
    return rows;
}

std::optional<Screenshot> firstScreenshot(SQLite::Statement& query)
{
    if (!query.executeStep())
        return std::nullopt;
    return Screenshot::fromRow(query);
}

int count(SQLite::Statement& query)
{
    return query.executeStep() ? query.getColumn(0).getInt() : 0;
}

void requeue(SQLite::Database& connection, const std::vector<std::int64_t>& ids)
{
    SQLite::Statement update(connection, "UPDATE screenshots SET status = 'pending', attempts = 0, next_attempt_at = "
                                         "NULL, last_error = NULL WHERE id = ?");
    for (std::int64_t id : ids) {
        update.bind(1, id);
        update.exec();
        update.reset();
    }
}

std::int64_t insertRow(SQLite::Database& connection, const NewScreenshot& shot)
{
    SQLite::Statement insert(connection,
                             "INSERT INTO screenshots (taken_at, tz_offset, display_id, path, width, height,\n"
                             "                         bundle_id, app_name, window_title, url, status, kind, scope)\n"
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sql::bind(insert, 1, shot.takenAt);
    insert.bind(2, shot.tzOffset);
    insert.bind(3, static_cast<std::int64_t>(shot.displayId));
    insert.bind(4, shot.path);
    insert.bind(5, shot.width);
    insert.bind(6, shot.height);
    const ForegroundState* window = shot.window ? &*shot.window : nullptr;
    sql::bind(insert, 7, window ? std::optional(window->bundleId) : std::nullopt);
    sql::bind(insert, 8, window ? std::optional(window->appName) : std::nullopt);
    sql::bind(insert, 9, window ? window->title : std::nullopt);
    sql::bind(insert, 10, window ? window->url : std::nullopt);
    const ScreenshotStatus status =
        shot.kind == ScreenshotKind::marked ? ScreenshotStatus::awaitingNote : ScreenshotStatus::pending;
    insert.bind(11, std::string(screenshotStatusText(status)));
    insert.bind(12, std::string(screenshotKindText(shot.kind)));
    insert.bind(13, std::string(screenshotScopeText(shot.scope)));
    insert.exec();
    return connection.getLastInsertRowid();
}

std::optional<std::int64_t> findRow(SQLite::Database& connection, Instant takenAt, const std::string& path)
{
    SQLite::Statement query(connection, "SELECT id FROM screenshots WHERE taken_at = ? AND path = ?");
    sql::bind(query, 1, takenAt);
    query.bind(2, path);
    if (!query.executeStep())
        return std::nullopt;
    return query.getColumn(0).getInt64();
}

// The start of the update that sets a marked moment's note (?1) and queues the moment afresh while its
// image exists; the condition that picks the row follows, its parameters from ?2 on.
constexpr const char* replaceNoteSql = "UPDATE screenshots SET note = ?1,\n"
                                       "  status          = CASE WHEN path IS NULL THEN status ELSE 'pending' END,\n"
                                       "  attempts        = CASE WHEN path IS NULL THEN attempts ELSE 0 END,\n"
                                       "  next_attempt_at = CASE WHEN path IS NULL THEN next_attempt_at ELSE NULL END,\n"
                                       "  last_error      = CASE WHEN path IS NULL THEN last_error ELSE NULL END\n"
                                       "WHERE kind = 'marked' AND ";

} // namespace

ScreenshotStore::ScreenshotStore(std::shared_ptr<AppDatabase> db)
    : m_db(std::move(db))
{
}

std::int64_t ScreenshotStore::insert(const NewScreenshot& shot)
{
    return m_db->write([&](SQLite::Database& connection) { return insertRow(connection, shot); });
}

std::int64_t ScreenshotStore::insertOnce(const NewScreenshot& shot)
{
    return m_db->write([&](SQLite::Database& connection) {
        if (const auto id = findRow(connection, shot.takenAt, shot.path))
            return *id;
        return insertRow(connection, shot);
    });
}

std::int64_t ScreenshotStore::markDone(const Analysis& analysis)
{
    return m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement insert(connection,
                                 "INSERT INTO analyses (screenshot_id, created_at, model, prompt, response, duration_ms)\n"
                                 "VALUES (?, ?, ?, ?, ?, ?)");
        insert.bind(1, analysis.screenshotId);
        sql::bind(insert, 2, analysis.createdAt);
        insert.bind(3, analysis.model);
        insert.bind(4, analysis.prompt);
        insert.bind(5, analysis.response);
        insert.bind(6, analysis.durationMs);
        insert.exec();
        const std::int64_t analysisId = connection.getLastInsertRowid();
        SQLite::Statement update(
            connection, "UPDATE screenshots SET status = 'done', next_attempt_at = NULL, last_error = NULL WHERE id = ?");
        update.bind(1, analysis.screenshotId);
        update.exec();
        return analysisId;
    });
}

void ScreenshotStore::reschedule(std::int64_t id, Instant at, const std::string& error)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(
            connection,
            "UPDATE screenshots SET attempts = attempts + 1, next_attempt_at = ?, last_error = ? WHERE id = ?");
        sql::bind(update, 1, at);
        update.bind(2, error);
        update.bind(3, id);
        update.exec();
    });
}

void ScreenshotStore::markFailed(std::int64_t id, const std::string& error)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(connection, "UPDATE screenshots SET status = 'failed', attempts = attempts + 1, "
                                             "next_attempt_at = NULL, last_error = ? WHERE id = ?");
        update.bind(1, error);
        update.bind(2, id);
        update.exec();
    });
}

void ScreenshotStore::markSkipped(std::int64_t id)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(
            connection,
            "UPDATE screenshots SET status = 'skipped', next_attempt_at = NULL, last_error = NULL WHERE id = ?");
        update.bind(1, id);
        update.exec();
    });
}

void ScreenshotStore::setNote(std::int64_t id, const std::optional<std::string>& note)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(
            connection,
            "UPDATE screenshots SET note = ?, status = 'pending' WHERE id = ? AND status = 'awaiting_note'");
        sql::bind(update, 1, cleanedNote(note));
        update.bind(2, id);
        update.exec();
    });
}

int ScreenshotStore::releaseAwaitingNote()
{
    return m_db->write([](SQLite::Database& connection) {
        return connection.exec("UPDATE screenshots SET status = 'pending' WHERE status = 'awaiting_note'");
    });
}

void ScreenshotStore::updateNote(std::int64_t id, const std::optional<std::string>& note)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(connection, std::string(replaceNoteSql) + "id = ?2");
        sql::bind(update, 1, cleanedNote(note));
        update.bind(2, id);
        update.exec();
    });
}

bool ScreenshotStore::writeNoteOnce(SQLite::Database& connection, std::optional<std::int64_t> id, Instant takenAt,
                                    const std::optional<std::string>& path, const std::optional<std::string>& note)
{
    // A row whose image is gone has lost its path, and is still the moment.
    SQLite::Statement update(connection, std::string(replaceNoteSql)
                                             + "taken_at = ?2 AND (path IS NULL OR path IS ?3) AND (?4 IS NULL OR id = ?4)\n"
                                               "  AND (status = 'awaiting_note' OR note IS NOT ?1)");
    sql::bind(update, 1, cleanedNote(note));
    sql::bind(update, 2, takenAt);
    sql::bind(update, 3, path);
    if (id)
        update.bind(4, *id);
    else
        update.bind(4);
    return update.exec() > 0;
}

bool ScreenshotStore::holdsMoment(SQLite::Database& connection, std::optional<std::int64_t> id, Instant takenAt,
                                  const std::optional<std::string>& path)
{
    SQLite::Statement query(connection, "SELECT 1 FROM screenshots WHERE taken_at = ?1 AND (path IS NULL OR path IS ?2)\n"
                                        "  AND (?3 IS NULL OR id = ?3)");
    sql::bind(query, 1, takenAt);
    sql::bind(query, 2, path);
    if (id)
        query.bind(3, *id);
    else
        query.bind(3);
    return query.executeStep();
}

int ScreenshotStore::requeueSkipped(const PrivateRules& keeping)
{
    return m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT * FROM screenshots WHERE status = 'skipped' AND path IS NOT NULL");
        std::vector<std::int64_t> chosen;
        for (const Screenshot& shot : screenshots(query))
            if (!keeping.matches(shot.window))
                chosen.push_back(shot.id);
        requeue(connection, chosen);
        return static_cast<int>(chosen.size());
    });
}

int ScreenshotStore::retryFailed(const std::function<bool(const std::string& path)>& imageExists)
{
    return m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT id, path FROM screenshots WHERE status = 'failed' AND path IS NOT NULL");
        std::vector<std::int64_t> chosen;
        while (query.executeStep())
            if (imageExists(query.getColumn(1).getString()))
                chosen.push_back(query.getColumn(0).getInt64());
        requeue(connection, chosen);
        return static_cast<int>(chosen.size());
    });
}

void ScreenshotStore::clearBackoff()
{
    m_db->write([](SQLite::Database& connection) {
        connection.exec(
            "UPDATE screenshots SET next_attempt_at = NULL WHERE status = 'pending' AND next_attempt_at IS NOT NULL");
    });
}

bool ScreenshotStore::clearPath(std::int64_t id, const std::function<bool(const std::string& path)>& removeImage)
{
    return !clearPaths({id}, [&](std::int64_t, const std::string& path) { return removeImage(path); }).empty();
}

std::vector<std::int64_t> ScreenshotStore::clearPaths(
    const std::vector<std::int64_t>& ids, const std::function<bool(std::int64_t id, const std::string& path)>& removeImage)
{
    return m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT path FROM screenshots WHERE id = ? AND path IS NOT NULL AND "
                                            "status IN ('done', 'skipped')");
        SQLite::Statement update(connection, "UPDATE screenshots SET path = NULL WHERE id = ?");
        std::vector<std::int64_t> cleared;
        for (const std::int64_t id : ids) {
            query.reset();
            query.bind(1, id);
            if (!query.executeStep() || !removeImage(id, sql::text(query, "path")))
                continue;
            update.reset();
            update.bind(1, id);
            if (update.exec() > 0)
                cleared.push_back(id);
        }
        return cleared;
    });
}

std::optional<Screenshot> ScreenshotStore::nextDue(Instant at, const std::optional<InstantRange>& in)
{
    std::string text = "SELECT * FROM screenshots\n"
                       "WHERE status = 'pending' AND (next_attempt_at IS NULL OR next_attempt_at <= ?)";
    if (in)
        text += " AND taken_at >= ? AND taken_at < ?";
    text += " ORDER BY kind = 'marked' DESC, taken_at, id LIMIT 1";
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, text);
        sql::bind(query, 1, at);
        if (in) {
            sql::bind(query, 2, in->start);
            sql::bind(query, 3, in->end);
        }
        return firstScreenshot(query);
    });
}

std::optional<Instant> ScreenshotStore::earliestNextAttempt()
{
    return m_db->read([](SQLite::Database& connection) -> std::optional<Instant> {
        SQLite::Statement query(connection, "SELECT min(next_attempt_at) FROM screenshots WHERE status = 'pending'");
        if (!query.executeStep() || query.getColumn(0).isNull())
            return std::nullopt;
        return instantFromEpochMillis(query.getColumn(0).getInt64());
    });
}

std::optional<Screenshot> ScreenshotStore::get(std::int64_t id)
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT * FROM screenshots WHERE id = ?");
        query.bind(1, id);
        return firstScreenshot(query);
    });
}

std::vector<Screenshot> ScreenshotStore::all()
{
    return m_db->read([](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT * FROM screenshots ORDER BY taken_at, id");
        return screenshots(query);
    });
}

std::vector<Analysis> ScreenshotStore::analyses(std::int64_t screenshotId)
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT * FROM analyses WHERE screenshot_id = ? ORDER BY created_at, id");
        query.bind(1, screenshotId);
        std::vector<Analysis> rows;
        while (query.executeStep())
            rows.push_back(Analysis::fromRow(query));
        return rows;
    });
}

ScreenshotStore::Counts ScreenshotStore::counts()
{
    return m_db->read([](SQLite::Database& connection) {
        SQLite::Statement pending(connection, "SELECT count(*) FROM screenshots WHERE status = 'pending'");
        SQLite::Statement failed(connection, "SELECT count(*) FROM screenshots WHERE status = 'failed'");
        return Counts{.pending = count(pending), .failed = count(failed)};
    });
}

int ScreenshotStore::pendingCount(const InstantRange& in)
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(
            connection, "SELECT count(*) FROM screenshots WHERE status = 'pending' AND taken_at >= ? AND taken_at < ?");
        sql::bind(query, 1, in.start);
        sql::bind(query, 2, in.end);
        return count(query);
    });
}

std::vector<std::int64_t> ScreenshotStore::pendingIds(const InstantRange& in)
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT id FROM screenshots WHERE status = 'pending' AND taken_at >= ? AND "
                                            "taken_at < ? ORDER BY taken_at, id");
        sql::bind(query, 1, in.start);
        sql::bind(query, 2, in.end);
        std::vector<std::int64_t> ids;
        while (query.executeStep())
            ids.push_back(query.getColumn(0).getInt64());
        return ids;
    });
}

std::vector<Screenshot> ScreenshotStore::doneWithImages(ScreenshotKind kind, Instant takenBefore)
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT * FROM screenshots\n"
                                            "WHERE kind = ? AND path IS NOT NULL AND status IN ('done', 'skipped') "
                                            "AND taken_at < ?\nORDER BY taken_at, id");
        query.bind(1, std::string(screenshotKindText(kind)));
        sql::bind(query, 2, takenBefore);
        return screenshots(query);
    });
}

} // namespace quillmere
