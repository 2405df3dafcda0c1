#pragma once

#include "core/base/Time.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <string>

namespace quillmere {

// One row of `analyses` without its own id: the model's description of a screenshot.
struct Analysis {
    std::int64_t screenshotId = 0;
    Instant createdAt;
    std::string model;
    std::string prompt; // the full prompt as sent
    std::string response;
    std::int64_t durationMs = 0;

    // Decodes the current row by column name.
    static Analysis fromRow(const SQLite::Statement& row);

    friend bool operator==(const Analysis&, const Analysis&) = default;
};

} // namespace quillmere
