#include "core/voice/VoiceNoteConversion.h"

#include "core/base/Text.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"
#include "core/storage/StoredPath.h"
#include "core/voice/VoiceFiles.h"
#include "core/voice/VoiceNoteStore.h"

namespace quillmere {

namespace {

struct Outcome {
    std::optional<std::string> deleteAudio;
};

bool isBlank(const std::string& text)
{
    return Text::trimmed(text).empty();
}

void insertNote(SQLite::Database& connection, const VoiceNote& note, const std::string& title, const std::string& body)
{
    SQLite::Statement insert(connection, "INSERT INTO notes (created_at, updated_at, tz_offset, title, body) VALUES (?, ?, ?, ?, ?)");
    sql::bind(insert, 1, note.startedAt);
    sql::bind(insert, 2, note.endedAt);
    insert.bind(3, note.tzOffset);
    insert.bind(4, title);
    insert.bind(5, body);
    insert.exec();
}

std::optional<Outcome> convert(SQLite::Database& connection, std::int64_t id)
{
    const auto note = VoiceNoteStore::get(connection, id);
    if (!note || note->state == VoiceNoteState::transcribing)
        return std::nullopt;
    Outcome outcome;
    if (note->state == VoiceNoteState::done) {
        if (!isBlank(note->transcript))
            insertNote(connection, *note, "", note->transcript);
        outcome.deleteAudio = note->audioPath;
    } else {
        const auto body = note->audioPath
            ? "This voice note could not be transcribed. Its audio is kept in the data folder at `" + *note->audioPath + "`."
            : std::string("This voice note could not be transcribed, and its audio file no longer exists.");
        insertNote(connection, *note, std::string(VoiceNoteConversion::untranscribedTitle), body);
    }
    SQLite::Statement remove(connection, "DELETE FROM voice_notes WHERE id = ?");
    remove.bind(1, id);
    remove.exec();
    return outcome;
}

// Deletes converted audio, but only a file that stays inside the data folder's voice folder: the path
// comes from the database.
void deleteAudio(const std::filesystem::path& dataDirectory, const std::string& stored)
{
    const auto file = StoredPath::resolve(dataDirectory, stored);
    std::error_code error;
    const auto root = std::filesystem::weakly_canonical(dataDirectory / VoiceFiles::folder, error);
    if (!file || error)
        return;
    const auto inside = file->lexically_relative(root);
    if (inside.empty() || *inside.begin() == ".." || inside == ".")
        return;
    VoiceFiles::removeWithEmptyFolders(*file, root);
}

} // namespace

int VoiceNoteConversion::run(const std::shared_ptr<AppDatabase>& db, const std::filesystem::path& dataDirectory,
                             const VoiceNoteTranscription::Transcribe& transcribe)
{
    VoiceNoteStore store(db);
    VoiceNoteTranscription::recover(store, dataDirectory, transcribe);
    return convertAll(db, dataDirectory);
}

int VoiceNoteConversion::convertAll(const std::shared_ptr<AppDatabase>& db, const std::filesystem::path& dataDirectory)
{
    int converted = 0;
    for (const auto id : VoiceNoteStore(db).ids()) {
        const auto outcome = db->write([id](SQLite::Database& connection) { return convert(connection, id); });
        if (!outcome)
            continue;
        ++converted;
        if (outcome->deleteAudio)
            deleteAudio(dataDirectory, *outcome->deleteAudio);
    }
    return converted;
}

} // namespace quillmere
