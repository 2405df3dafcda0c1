#include "core/capture/Analysis.h"

#include "core/storage/Sql.h"

namespace quillmere {

Analysis Analysis::fromRow(const SQLite::Statement& row)
{
    return Analysis{
        .screenshotId = sql::integer(row, "screenshot_id"),
        .createdAt = sql::instant(row, "created_at"),
        .model = sql::text(row, "model"),
        .prompt = sql::text(row, "prompt"),
        .response = sql::text(row, "response"),
        .durationMs = sql::integer(row, "duration_ms"),
    };
}

} // namespace quillmere
