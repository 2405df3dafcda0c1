#pragma once

#include "core/base/Time.h"
#include "core/settings/PrivateRules.h"
#include "core/tracking/ForegroundState.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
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

    // A clip as a new row would hold it: an absent `clippedAt` is `firstClippedAt`, the page address is
    // `url` without its fragment.
    static Clip make(std::int64_t id, Instant firstClippedAt, std::optional<Instant> clippedAt, int tzOffset,
                     std::string bundleId, std::string url, std::string title, std::string content);
    // Decodes the current row by column name.
    static Clip fromRow(const SQLite::Statement& row);

    // The page was clipped again after its first clip of the day.
    bool wasUpdated() const { return clippedAt > firstClippedAt; }
    // The lower-cased host of `url` when it parses with a host; else `url` unchanged.
    std::string domain() const;
    // The clip as the window it came from, for the private rules: the browser's name as app name
    // (the bundle id itself for an unknown browser), the title and the address.
    ForegroundState state() const;
    bool isPrivate(const PrivateRules& rules) const;

    friend bool operator==(const Clip&, const Clip&) = default;
};

} // namespace quillmere
