#pragma once

#include "core/base/Time.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere {

// One row of `meetings`: a detected call.
struct Meeting {
    std::int64_t id = 0;
    Instant startedAt;
    std::optional<Instant> endedAt; // absent while it runs, or while a crash left it open
    Instant lastSeenAt;             // start, latest heartbeat or end
    int tzOffset = 0;               // at the start
    std::string title;
    std::string notes; // the user's meeting notes in Markdown

    // Decodes the current row by column name.
    static Meeting fromRow(const SQLite::Statement& row);

    friend bool operator==(const Meeting&, const Meeting&) = default;
};

} // namespace quillmere
