#include "core/tracking/Meeting.h"

#include "core/storage/Sql.h"

namespace quillmere {

Meeting Meeting::fromRow(const SQLite::Statement& row)
{
    return Meeting{
        .id = sql::integer(row, "id"),
        .startedAt = sql::instant(row, "started_at"),
        .endedAt = sql::optionalInstant(row, "ended_at"),
        .lastSeenAt = sql::instant(row, "last_seen_at"),
        .tzOffset = static_cast<int>(sql::integer(row, "tz_offset")),
        .title = sql::text(row, "title"),
        .notes = sql::text(row, "notes"),
    };
}

} // namespace quillmere
