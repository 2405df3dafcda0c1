#include "core/digests/PageDigest.h"

#include "core/storage/Sql.h"

namespace quillmere {

PageDigest PageDigest::fromRow(const SQLite::Statement& row)
{
    return PageDigest{
        .id = sql::integer(row, "id"),
        .clipId = sql::integer(row, "clip_id"),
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
