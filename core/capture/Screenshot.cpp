#include "core/capture/Screenshot.h"

#include "core/storage/Sql.h"

#include <array>

namespace quillmere {

namespace {

constexpr std::array<ScreenshotStatus, 5> allStatuses{ScreenshotStatus::pending, ScreenshotStatus::done,
                                                      ScreenshotStatus::failed, ScreenshotStatus::skipped,
                                                      ScreenshotStatus::awaitingNote};

std::optional<ForegroundState> windowFromRow(const SQLite::Statement& row)
{
    auto bundleId = sql::optionalText(row, "bundle_id");
    if (!bundleId)
        return std::nullopt;
    auto appName = sql::optionalText(row, "app_name");
    return ForegroundState{
        .bundleId = *bundleId,
        .appName = appName ? std::move(*appName) : *bundleId,
        .title = sql::optionalText(row, "window_title"),
        .url = sql::optionalText(row, "url"),
    };
}

} // namespace

std::string_view screenshotStatusText(ScreenshotStatus status)
{
    switch (status) {
    case ScreenshotStatus::pending: return "pending";
    case ScreenshotStatus::done: return "done";
    case ScreenshotStatus::failed: return "failed";
    case ScreenshotStatus::skipped: return "skipped";
    case ScreenshotStatus::awaitingNote: return "awaiting_note";
    }
    return {};
}

std::optional<ScreenshotStatus> screenshotStatusFromText(std::string_view text)
{
    for (ScreenshotStatus status : allStatuses)
        if (screenshotStatusText(status) == text)
            return status;
    return std::nullopt;
}

std::string_view screenshotKindText(ScreenshotKind kind)
{
    return kind == ScreenshotKind::marked ? "marked" : "periodic";
}

std::string_view screenshotScopeText(ScreenshotScope scope)
{
    return scope == ScreenshotScope::window ? "window" : "display";
}

std::optional<ScreenshotScope> screenshotScopeFromText(std::string_view text)
{
    if (text == "window")
        return ScreenshotScope::window;
    if (text == "display")
        return ScreenshotScope::display;
    return std::nullopt;
}

Screenshot Screenshot::fromRow(const SQLite::Statement& row)
{
    const std::string status = sql::text(row, "status");
    const auto scope = sql::optionalText(row, "scope");
    return Screenshot{
        .id = sql::integer(row, "id"),
        .takenAt = sql::instant(row, "taken_at"),
        .tzOffset = static_cast<int>(sql::integer(row, "tz_offset")),
        .displayId = static_cast<std::uint32_t>(sql::integer(row, "display_id")),
        .path = sql::optionalText(row, "path"),
        .width = static_cast<int>(sql::integer(row, "width")),
        .height = static_cast<int>(sql::integer(row, "height")),
        .window = windowFromRow(row),
        .status = screenshotStatusFromText(status).value_or(ScreenshotStatus::pending),
        .attempts = static_cast<int>(sql::integer(row, "attempts")),
        .nextAttemptAt = sql::optionalInstant(row, "next_attempt_at"),
        .lastError = sql::optionalText(row, "last_error"),
        .kind = sql::text(row, "kind") == "marked" ? ScreenshotKind::marked : ScreenshotKind::periodic,
        .note = sql::optionalText(row, "note"),
        .scope = scope ? screenshotScopeFromText(*scope) : std::nullopt,
    };
}

} // namespace quillmere
