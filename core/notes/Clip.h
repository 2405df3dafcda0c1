#pragma once

#include "core/base/Time.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <string>

namespace quillmere {

// One row of `web_clips`: a clipped page on one day, updated by later clips of that page on that day.
struct Clip {
    std::int64_t id = 0;
    Instant firstClippedAt; // decides the day; never changes
    Instant clippedAt;      // the latest clip; never moves back
    int tzOffset = 0;
    std::string bundleId;   // the browser of the latest clip
    std::string url;        // as clipped, fragment included
    std::string pageURL;    // the first clip's address without fragment: the page's identity within a day
    std::string title;
    std::string content;    // Markdown

    // Decodes the current row by column name.
    static Clip fromRow(const SQLite::Statement& row);

    friend bool operator==(const Clip&, const Clip&) = default;
};

} // namespace quillmere
