#pragma once

#include "core/base/InstantRange.h"
#include "core/base/TimeZone.h"
#include "core/voice/VoiceNote.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillmere {

class AppDatabase;

// Owns the SQL of `voice_notes`. Each write is one write transaction, each read one read; database
// errors pass on unchanged. No state of its own: usable from any thread.
class VoiceNoteStore {
public:
    explicit VoiceNoteStore(std::shared_ptr<AppDatabase> db);

    std::int64_t insert(Instant startedAt, Instant endedAt, const std::string& audioPath, const std::string& locale,
                        const TimeZone& timeZone);
    void setTranscript(std::int64_t id, const std::string& transcript, const std::string& locale);
    void editTranscript(std::int64_t id, const std::string& transcript);
    void setTranscribing(std::int64_t id);
    void setFailed(std::int64_t id, const std::string& error);
    void remove(std::int64_t id);
    std::optional<VoiceNote> get(std::int64_t id) const;
    // The notes started in the range, by start then id.
    std::vector<VoiceNote> starting(const InstantRange& range) const;
    // The notes still waiting for a transcript, by start then id.
    std::vector<VoiceNote> transcribing() const;
    std::vector<std::int64_t> ids() const;

    // The row at the statement's cursor, read by column name.
    static VoiceNote decode(const SQLite::Statement& row);
    // The row with this id on an open connection (inside the caller's transaction).
    static std::optional<VoiceNote> get(SQLite::Database& connection, std::int64_t id);

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace quillmere
