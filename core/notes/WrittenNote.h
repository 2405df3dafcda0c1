#pragma once

#include "core/base/Time.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <string>

namespace quillmere {

// One row of `notes`: a title and a Markdown body the user wrote.
struct WrittenNote {
    std::int64_t id = 0;
    Instant createdAt;
    Instant updatedAt;
    int tzOffset = 0;
    std::string title;
    std::string body;

    // Decodes the current row by column name.
    static WrittenNote fromRow(const SQLite::Statement& row);

    friend bool operator==(const WrittenNote&, const WrittenNote&) = default;
};

} // namespace quillmere
