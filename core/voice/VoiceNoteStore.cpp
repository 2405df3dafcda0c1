#include "core/voice/VoiceNoteStore.h"

#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"

namespace quillmere {

namespace {

std::vector<VoiceNote> all(SQLite::Statement& query)
{
    std::vector<VoiceNote> notes;
    while (query.executeStep())
        notes.push_back(VoiceNoteStore::decode(query));
    return notes;
}

} // namespace

VoiceNoteStore::VoiceNoteStore(std::shared_ptr<AppDatabase> db)
    : m_db(std::move(db))
{
}

std::int64_t VoiceNoteStore::insert(Instant startedAt, Instant endedAt, const std::string& audioPath, const std::string& locale,
                                    const TimeZone& timeZone)
{
    return m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement insert(connection,
                                 "INSERT INTO voice_notes (started_at, ended_at, tz_offset, audio_path, locale, state)\n"
                                 "VALUES (?, ?, ?, ?, ?, ?)");
        sql::bind(insert, 1, startedAt);
        sql::bind(insert, 2, endedAt);
        insert.bind(3, timeZone.offsetSeconds(startedAt));
        insert.bind(4, audioPath);
        insert.bind(5, locale);
        insert.bind(6, std::string(storedText(VoiceNoteState::transcribing)));
        insert.exec();
        return connection.getLastInsertRowid();
    });
}

void VoiceNoteStore::setTranscript(std::int64_t id, const std::string& transcript, const std::string& locale)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(connection, "UPDATE voice_notes SET transcript = ?, locale = ?, state = ?, edited = 0, error = NULL WHERE id = ?");
        update.bind(1, transcript);
        update.bind(2, locale);
        update.bind(3, std::string(storedText(VoiceNoteState::done)));
        update.bind(4, id);
        update.exec();
    });
}

void VoiceNoteStore::editTranscript(std::int64_t id, const std::string& transcript)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(connection, "UPDATE voice_notes SET transcript = ?, edited = 1 WHERE id = ?");
        update.bind(1, transcript);
        update.bind(2, id);
        update.exec();
    });
}

void VoiceNoteStore::setTranscribing(std::int64_t id)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(connection, "UPDATE voice_notes SET state = ?, error = NULL WHERE id = ?");
        update.bind(1, std::string(storedText(VoiceNoteState::transcribing)));
        update.bind(2, id);
        update.exec();
    });
}

void VoiceNoteStore::setFailed(std::int64_t id, const std::string& error)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement update(connection, "UPDATE voice_notes SET state = ?, error = ? WHERE id = ?");
        update.bind(1, std::string(storedText(VoiceNoteState::failed)));
        update.bind(2, error);
        update.bind(3, id);
        update.exec();
    });
}

void VoiceNoteStore::remove(std::int64_t id)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement remove(connection, "DELETE FROM voice_notes WHERE id = ?");
        remove.bind(1, id);
        remove.exec();
    });
}

std::optional<VoiceNote> VoiceNoteStore::get(std::int64_t id) const
{
    return m_db->read([&](SQLite::Database& connection) { return get(connection, id); });
}

std::optional<VoiceNote> VoiceNoteStore::get(SQLite::Database& connection, std::int64_t id)
{
    SQLite::Statement query(connection, "SELECT * FROM voice_notes WHERE id = ?");
    query.bind(1, id);
    if (!query.executeStep())
        return std::nullopt;
    return decode(query);
}

std::vector<VoiceNote> VoiceNoteStore::starting(const InstantRange& range) const
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT * FROM voice_notes WHERE started_at >= ? AND started_at < ? ORDER BY started_at, id");
        sql::bind(query, 1, range.start);
        sql::bind(query, 2, range.end);
        return all(query);
    });
}

std::vector<VoiceNote> VoiceNoteStore::transcribing() const
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT * FROM voice_notes WHERE state = ? ORDER BY started_at, id");
        query.bind(1, std::string(storedText(VoiceNoteState::transcribing)));
        return all(query);
    });
}

std::vector<std::int64_t> VoiceNoteStore::ids() const
{
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "SELECT id FROM voice_notes ORDER BY started_at, id");
        std::vector<std::int64_t> ids;
        while (query.executeStep())
            ids.push_back(query.getColumn(0).getInt64());
        return ids;
    });
}

VoiceNote VoiceNoteStore::decode(const SQLite::Statement& row)
{
    VoiceNote note;
    note.id = sql::integer(row, "id");
    note.startedAt = sql::instant(row, "started_at");
    note.endedAt = sql::instant(row, "ended_at");
    note.tzOffset = static_cast<int>(sql::integer(row, "tz_offset"));
    note.audioPath = sql::optionalText(row, "audio_path");
    note.locale = sql::text(row, "locale");
    note.transcript = sql::text(row, "transcript");
    note.state = voiceNoteStateFromStored(sql::text(row, "state"));
    note.edited = sql::integer(row, "edited") != 0;
    note.error = sql::optionalText(row, "error");
    return note;
}

} // namespace quillmere
