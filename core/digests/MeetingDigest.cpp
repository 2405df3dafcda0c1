#include "core/digests/MeetingDigest.h"

#include "core/storage/Sql.h"

namespace quillmere {

MeetingDigest MeetingDigest::fromRow(const SQLite::Statement& row)
{
    return MeetingDigest{
        .id = sql::integer(row, "id"),
        .meetingId = sql::integer(row, "meeting_id"),
        .createdAt = sql::instant(row, "created_at"),
        .model = sql::text(row, "model"),
        .prompt = sql::text(row, "prompt"),
        .response = sql::text(row, "response"),
        .thinking = sql::integer(row, "thinking") != 0,
        .durationMs = sql::integer(row, "duration_ms"),
        .truncated = sql::integer(row, "truncated") != 0,
        .fingerprint = sql::text(row, "fingerprint"),
    };
}

} // namespace quillmere
