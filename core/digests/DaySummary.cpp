#include "core/digests/DaySummary.h"

#include "core/storage/Sql.h"

namespace quillmere {

DaySummary DaySummary::fromRow(const SQLite::Statement& row)
{
    return DaySummary{
        .id = sql::integer(row, "id"),
        .day = sql::text(row, "day"),
        .createdAt = sql::instant(row, "created_at"),
        .coversUntil = sql::instant(row, "covers_until"),
        .model = sql::text(row, "model"),
        .prompt = sql::text(row, "prompt"),
        .response = sql::text(row, "response"),
        .thinking = sql::integer(row, "thinking") != 0,
        .durationMs = sql::integer(row, "duration_ms"),
        .truncated = sql::integer(row, "truncated") != 0,
    };
}

} // namespace quillmere
