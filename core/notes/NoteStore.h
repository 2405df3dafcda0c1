#pragma once

#include "core/base/InstantRange.h"
#include "core/notes/WrittenNote.h"

#include <SQLiteCpp/Database.h>

#include <vector>

namespace quillmere {

// Owns the SQL of `notes`.
class NoteStore {
public:
    // The notes created in the range, by creation then id; runs inside the caller's read.
    static std::vector<WrittenNote> fetchNotes(SQLite::Database& connection, const InstantRange& range);
};

} // namespace quillmere
