#pragma once

#include "core/base/InstantRange.h"
#include "core/notes/Clip.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// Owns the SQL of `web_clips`.
class ClipStore {
public:
    // The six triggers that keep each clip's "page" and "page_digest" search documents current;
    // run once by the schema migration that creates the clip tables.
    static const std::string& searchTriggerSQL();

    // The clips first clipped in the range, by first clip then id, private ones included;
    // runs inside the caller's read.
    static std::vector<Clip> fetchClips(SQLite::Database& connection, const InstantRange& range);
    // The clip with that id, private or not; none without a row. Runs inside the caller's read.
    static std::optional<Clip> fetchClip(SQLite::Database& connection, std::int64_t id);
};

} // namespace quillmere
