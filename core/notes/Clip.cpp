#include "core/notes/Clip.h"

#include "core/storage/Sql.h"

namespace quillmere {

Clip Clip::fromRow(const SQLite::Statement& row)
{
    return Clip{
        .id = sql::integer(row, "id"),
        .firstClippedAt = sql::instant(row, "first_clipped_at"),
        .clippedAt = sql::instant(row, "clipped_at"),
        .tzOffset = static_cast<int>(sql::integer(row, "tz_offset")),
        .bundleId = sql::text(row, "bundle_id"),
        .url = sql::text(row, "url"),
        .pageURL = sql::text(row, "page_url"),
        .title = sql::text(row, "title"),
        .content = sql::text(row, "content"),
    };
}

} // namespace quillmere
