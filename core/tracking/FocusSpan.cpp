#include "core/tracking/FocusSpan.h"

#include "core/storage/Sql.h"

namespace quillmere {

FocusSpan FocusSpan::fromRow(const SQLite::Statement& row)
{
    const auto reason = sql::optionalText(row, "end_reason");
    return FocusSpan{
        .id = sql::integer(row, "id"),
        .startedAt = sql::instant(row, "started_at"),
        .endedAt = sql::optionalInstant(row, "ended_at"),
        .lastSeenAt = sql::instant(row, "last_seen_at"),
        .tzOffset = static_cast<int>(sql::integer(row, "tz_offset")),
        .state =
            ForegroundState{
                .bundleId = sql::text(row, "bundle_id"),
                .appName = sql::text(row, "app_name"),
                .title = sql::optionalText(row, "window_title"),
                .url = sql::optionalText(row, "url"),
            },
        .endReason = reason ? endReasonFromText(*reason) : std::nullopt,
    };
}

} // namespace quillmere
