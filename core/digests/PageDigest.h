#pragma once

#include "core/base/Time.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <string>

namespace quillmere {

// One row of `page_digests`: a version of the model's digest of a web clip; the rows of a clip go with it.
struct PageDigest {
    std::int64_t id = 0; // 0 until stored
    std::int64_t clipId = 0;
    Instant createdAt{};
    std::string model{};
    std::string prompt{};   // as recorded: the user context, "\n\n---\n\n" and the prompt, or the prompt alone
    std::string response{}; // Markdown
    bool thinking = false;
    std::int64_t durationMs = 0;
    bool truncated = false;    // the reply stopped at the token limit
    std::string fingerprint{}; // of the page input (title, URL, content) it was made from

    // Decodes the current row by column name.
    static PageDigest fromRow(const SQLite::Statement& row);

    friend bool operator==(const PageDigest&, const PageDigest&) = default;
};

} // namespace quillmere
