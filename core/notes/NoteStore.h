#pragma once

#include "core/base/InstantRange.h"
#include "core/base/TimeZone.h"
#include "core/notes/WrittenNote.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmere {

class AppDatabase;

// Owns the SQL of `notes`. Texts come and go as UTF-16 and are stored as UTF-8. Each write is one
// write transaction, each read one read; database errors pass on unchanged. The schema's triggers keep
// the notes' search documents in step. No state of its own: usable from any thread.
class NoteStore {
public:
    // What update() fails with when no note has the id (its deletion landed): "The note no longer exists."
    class Missing : public std::runtime_error {
    public:
        explicit Missing(std::int64_t id)
            : std::runtime_error("The note no longer exists.")
            , m_id(id)
        {
        }
        std::int64_t id() const { return m_id; }

    private:
        std::int64_t m_id;
    };

    explicit NoteStore(std::shared_ptr<AppDatabase> db);

    // Stores a new note and returns its id: saved at `savedAt`, else at `createdAt`; its offset is
    // `tzOffset`, else the zone's offset at `createdAt`.
    std::int64_t insert(Instant createdAt, const std::u16string& title, const std::u16string& body,
                        std::optional<Instant> savedAt, const TimeZone& timeZone,
                        std::optional<int> tzOffset = std::nullopt);
    // Saves title and body at `at`; creation instant and offset never change. Fails with Missing when no
    // note has the id, writing nothing, so that the caller keeps the text.
    void update(std::int64_t id, const std::u16string& title, const std::u16string& body, Instant at);
    // An unknown id is no error.
    void remove(std::int64_t id);
    // Stores text typed earlier exactly once, in one write: note `id` gets it when that note still
    // exists with this creation instant (an id alone may name another note by now), else a new note is made, created at `createdAt` and saved at `savedAt`. Nothing is written
    // when that note, or without it a note created at the same millisecond, already holds this title and
    // body, so storing the same text again after an interruption adds nothing. Returns the id written.
    std::optional<std::int64_t> storeOnce(std::optional<std::int64_t> id, Instant createdAt, const std::u16string& title,
                                          const std::u16string& body, Instant savedAt, const TimeZone& timeZone);
    std::optional<WrittenNote> get(std::int64_t id) const;
    // The notes created in the range, by creation then id.
    std::vector<WrittenNote> notes(const InstantRange& range) const;
    // The note with exactly this title (case-sensitive) created in the range, the latest created, of
    // equal ones the highest id.
    std::optional<WrittenNote> latest(const std::u16string& title, const InstantRange& createdIn) const;

    // Appends a todo to the day's note titled "Todos" (the latest created in `day`), creating that note
    // at `at` when the day has none; finding and writing are one transaction, so a day gets one such
    // note. Returns the note's id, or nothing, writing nothing, when the text is blank.
    std::optional<std::int64_t> appendTodo(const std::u16string& text, const InstantRange& day, Instant at,
                                           const TimeZone& timeZone);

    // The notes created in the range, by creation then id; runs inside the caller's read.
    static std::vector<WrittenNote> fetchNotes(SQLite::Database& connection, const InstantRange& range);
    // get() inside the caller's read or write.
    static std::optional<WrittenNote> fetch(SQLite::Database& connection, std::int64_t id);
    // Inside the caller's write: update(), false instead of Missing; remove(); appendTodo() with the
    // new note's offset given.
    static bool writeUpdate(SQLite::Database& connection, std::int64_t id, const std::u16string& title,
                            const std::u16string& body, Instant at);
    static void writeRemove(SQLite::Database& connection, std::int64_t id);
    static std::optional<std::int64_t> writeAppendTodo(SQLite::Database& connection, const std::u16string& text,
                                                       const InstantRange& day, Instant at, int tzOffset);

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace quillmere
