#pragma once

#include "core/base/Time.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <string>

namespace quillmere {

// One row of `notes`: a title and a Markdown body the user wrote. The texts are UTF-16 here, so todo
// and editor offsets apply to them directly; the row holds them as UTF-8.
struct WrittenNote {
    std::int64_t id = 0;
    Instant createdAt;
    Instant updatedAt; // the last save
    int tzOffset = 0;  // at creation
    std::u16string title;
    std::u16string body;

    // Decodes the current row by column name (`id`, `created_at`, `updated_at`, `tz_offset`, `title`,
    // `body`); a NULL or mistyped column is a database error.
    static WrittenNote fromRow(const SQLite::Statement& row);

    friend bool operator==(const WrittenNote&, const WrittenNote&) = default;
};

} // namespace quillmere
