#include "core/notes/NoteStore.h"

#include "core/storage/Sql.h"

namespace quillmere {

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

} // namespace quillmere
