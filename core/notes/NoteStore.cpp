#include "core/notes/NoteStore.h"

#include "core/notes/TodoAppend.h"
#include "core/notes/Utf16.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"

#include <SQLiteCpp/Statement.h>

namespace quillmere {

namespace {

std::int64_t insertNote(SQLite::Database& connection, Instant createdAt, const std::u16string& title,
                        const std::u16string& body, std::optional<Instant> savedAt, int tzOffset)
{
    SQLite::Statement insert(
        connection, "INSERT INTO notes (created_at, updated_at, tz_offset, title, body) VALUES (?, ?, ?, ?, ?)");
    sql::bind(insert, 1, createdAt);
    sql::bind(insert, 2, savedAt.value_or(createdAt));
    insert.bind(3, tzOffset);
    insert.bind(4, Utf16::toUtf8(title));
    insert.bind(5, Utf16::toUtf8(body));
    insert.exec();
    return connection.getLastInsertRowid();
}


std::optional<WrittenNote> fetchLatest(SQLite::Database& connection, const std::u16string& title,
                                       const InstantRange& createdIn)
{
    SQLite::Statement query(connection, "SELECT * FROM notes WHERE title = ? AND created_at >= ? AND created_at < ?\n"
                                        "ORDER BY created_at DESC, id DESC LIMIT 1");
    query.bind(1, Utf16::toUtf8(title));
    sql::bind(query, 2, createdIn.start);
    sql::bind(query, 3, createdIn.end);
    if (!query.executeStep())
        return std::nullopt;
    return WrittenNote::fromRow(query);
}

} // namespace

NoteStore::NoteStore(std::shared_ptr<AppDatabase> db)
    : m_db(std::move(db))
{
}

std::int64_t NoteStore::insert(Instant createdAt, const std::u16string& title, const std::u16string& body,
                               std::optional<Instant> savedAt, const TimeZone& timeZone, std::optional<int> tzOffset)
{
    const int offset = tzOffset.value_or(timeZone.offsetSeconds(createdAt));
    return m_db->write([&](SQLite::Database& connection) {
        return insertNote(connection, createdAt, title, body, savedAt, offset);
    });
}

void NoteStore::update(std::int64_t id, const std::u16string& title, const std::u16string& body, Instant at)
{
    m_db->write([&](SQLite::Database& connection) {
        if (!writeUpdate(connection, id, title, body, at))
            throw Missing(id);
    });
}

void NoteStore::remove(std::int64_t id)
{
    m_db->write([&](SQLite::Database& connection) { writeRemove(connection, id); });
}

std::optional<std::int64_t> NoteStore::storeOnce(std::optional<std::int64_t> id, Instant createdAt,
                                                 const std::u16string& title, const std::u16string& body,
                                                 Instant savedAt, const TimeZone& timeZone)
{
    const int offset = timeZone.offsetSeconds(createdAt);
    const std::string title8 = Utf16::toUtf8(title);
    const std::string body8 = Utf16::toUtf8(body);
    return m_db->write([&](SQLite::Database& connection) -> std::optional<std::int64_t> {
        if (id) {
            SQLite::Statement query(connection,
                                    "SELECT title = ? AND body = ? FROM notes WHERE id = ? AND created_at = ?");
            query.bind(1, title8);
            query.bind(2, body8);
            query.bind(3, *id);
            sql::bind(query, 4, createdAt);
            if (query.executeStep()) {
                if (query.getColumn(0).getInt() != 0)
                    return std::nullopt;
                writeUpdate(connection, *id, title, body, savedAt);
                return id;
            }
        }
        SQLite::Statement same(connection, "SELECT 1 FROM notes WHERE created_at = ? AND title = ? AND body = ? LIMIT 1");
        sql::bind(same, 1, createdAt);
        same.bind(2, title8);
        same.bind(3, body8);
        if (same.executeStep())
            return std::nullopt;
        return insertNote(connection, createdAt, title, body, savedAt, offset);
    });
}

std::optional<WrittenNote> NoteStore::get(std::int64_t id) const
{
    return m_db->read([&](SQLite::Database& connection) { return fetch(connection, id); });
}

std::vector<WrittenNote> NoteStore::notes(const InstantRange& range) const
{
    return m_db->read([&](SQLite::Database& connection) { return fetchNotes(connection, range); });
}

std::optional<WrittenNote> NoteStore::latest(const std::u16string& title, const InstantRange& createdIn) const
{
    return m_db->read([&](SQLite::Database& connection) { return fetchLatest(connection, title, createdIn); });
}

std::optional<std::int64_t> NoteStore::appendTodo(const std::u16string& text, const InstantRange& day, Instant at,
                                                  const TimeZone& timeZone)
{
    const int offset = timeZone.offsetSeconds(at);
    return m_db->write([&](SQLite::Database& connection) { return writeAppendTodo(connection, text, day, at, offset); });
}

std::vector<WrittenNote> NoteStore::fetchNotes(SQLite::Database& connection, const InstantRange& range)
{
    SQLite::Statement query(connection,
                            "SELECT * FROM notes WHERE created_at >= ? AND created_at < ? ORDER BY created_at, id");
    sql::bind(query, 1, range.start);
    sql::bind(query, 2, range.end);
    std::vector<WrittenNote> notes;
    while (query.executeStep())
        notes.push_back(WrittenNote::fromRow(query));
    return notes;
}

std::optional<WrittenNote> NoteStore::fetch(SQLite::Database& connection, std::int64_t id)
{
    SQLite::Statement query(connection, "SELECT * FROM notes WHERE id = ?");
    query.bind(1, id);
    if (!query.executeStep())
        return std::nullopt;
    return WrittenNote::fromRow(query);
}

bool NoteStore::writeUpdate(SQLite::Database& connection, std::int64_t id, const std::u16string& title,
                            const std::u16string& body, Instant at)
{
    SQLite::Statement update(connection, "UPDATE notes SET title = ?, body = ?, updated_at = ? WHERE id = ?");
    update.bind(1, Utf16::toUtf8(title));
    update.bind(2, Utf16::toUtf8(body));
    sql::bind(update, 3, at);
    update.bind(4, id);
    return update.exec() > 0;
}

void NoteStore::writeRemove(SQLite::Database& connection, std::int64_t id)
{
    SQLite::Statement statement(connection, "DELETE FROM notes WHERE id = ?");
    statement.bind(1, id);
    statement.exec();
}

std::optional<std::int64_t> NoteStore::writeAppendTodo(SQLite::Database& connection, const std::u16string& text,
                                                       const InstantRange& day, Instant at, int tzOffset)
{
    const std::u16string title(TodoAppend::noteTitle);
    const std::optional<WrittenNote> note = fetchLatest(connection, title, day);
    const std::u16string body = note ? note->body : std::u16string();
    const auto edit = TodoAppend::edit(body, text);
    if (!edit)
        return std::nullopt;
    if (!note)
        return insertNote(connection, at, title, edit->applied(body), std::nullopt, tzOffset);
    writeUpdate(connection, note->id, note->title, edit->applied(body), at);
    return note->id;
}

} // namespace quillmere
