#pragma once

#include "core/base/Time.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <string>

namespace quillmere {

// One row of `summaries`: a version of a day's summary.
struct DaySummary {
    std::int64_t id = 0;   // 0 until stored
    std::string day{};     // the DayRange key
    Instant createdAt{};   // when the model's reply arrived
    Instant coversUntil{}; // the day's last activity at the time of the run, or the day's start
    std::string model{};
    std::string prompt{};   // as recorded: the user context, "\n\n---\n\n" and the prompt, or the prompt alone
    std::string response{}; // Markdown
    bool thinking = false;
    std::int64_t durationMs = 0;
    bool truncated = false; // the reply stopped at the token limit

    // Decodes the current row by column name.
    static DaySummary fromRow(const SQLite::Statement& row);

    friend bool operator==(const DaySummary&, const DaySummary&) = default;
};

} // namespace quillmere
