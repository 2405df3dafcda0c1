#pragma once

#include "core/base/Time.h"
#include "core/tracking/ForegroundState.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// A screenshot's place in the analysis queue, stored as text in screenshots.status.
enum class ScreenshotStatus {
    pending,      // waiting for analysis, possibly in back-off
    done,         // described; at least one analyses row exists
    failed,       // analysis gave up; last_error says why
    skipped,      // a private rule matched: not sent to the model
    awaitingNote, // stored as "awaiting_note": a marked moment whose note is not finished; never analysed
};

enum class ScreenshotKind { periodic, marked };

// What was captured: one window or a whole display.
enum class ScreenshotScope { window, display };

std::string_view screenshotStatusText(ScreenshotStatus status);
std::optional<ScreenshotStatus> screenshotStatusFromText(std::string_view text);
std::string_view screenshotKindText(ScreenshotKind kind);
std::string_view screenshotScopeText(ScreenshotScope scope);
std::optional<ScreenshotScope> screenshotScopeFromText(std::string_view text);

// One row of `screenshots`.
struct Screenshot {
    std::int64_t id = 0;
    Instant takenAt;
    int tzOffset = 0;
    std::uint32_t displayId = 0;
    std::optional<std::string> path; // relative to the data folder; absent once retention deleted the image
    int width = 0;
    int height = 0;
    std::optional<ForegroundState> window; // what was in front at capture
    ScreenshotStatus status = ScreenshotStatus::pending;
    int attempts = 0; // failed or transient attempts since the row was last queued
    std::optional<Instant> nextAttemptAt; // back-off: not taken before
    std::optional<std::string> lastError;
    ScreenshotKind kind = ScreenshotKind::periodic;
    std::optional<std::string> note;      // the note of a marked moment
    std::optional<ScreenshotScope> scope; // absent on rows stored before scopes were recorded

    // Decodes the current row by column name: an unknown status reads as pending, any kind but
    // "marked" as periodic, an unknown scope as absent; no bundle_id means no window, and a window
    // without app_name takes its bundle id as name.
    static Screenshot fromRow(const SQLite::Statement& row);

    friend bool operator==(const Screenshot&, const Screenshot&) = default;
};

} // namespace quillmere
