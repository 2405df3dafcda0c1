#include "core/notes/WrittenNote.h"

#include "core/notes/Utf16.h"
#include "core/storage/Sql.h"

namespace quillmere {

WrittenNote WrittenNote::fromRow(const SQLite::Statement& row)
{
    return WrittenNote{
        .id = sql::integer(row, "id"),
        .createdAt = sql::instant(row, "created_at"),
        .updatedAt = sql::instant(row, "updated_at"),
        .tzOffset = static_cast<int>(sql::integer(row, "tz_offset")),
        .title = Utf16::fromUtf8(sql::text(row, "title")),
        .body = Utf16::fromUtf8(sql::text(row, "body")),
    };
}

} // namespace quillmere
