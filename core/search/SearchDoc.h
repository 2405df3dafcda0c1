#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/search/SearchKind.h"
#include "core/tracking/ForegroundState.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// One row of search_docs as retrieval reads it.
struct SearchDoc {
    std::int64_t docId = 0;
    SearchKind kind = SearchKind::screen;
    std::int64_t sourceId = 0;
    Instant start{};
    std::optional<Instant> end{};
    std::optional<std::int64_t> tzOffset{}; // seconds east of UTC
    std::optional<std::string> bundleId{};
    std::optional<std::string> windowTitle{};
    std::optional<std::string> url{};

    // The columns a row must hold, in this order, for `fromRow`.
    static constexpr const char* columns =
        "d.doc_id, d.kind, d.source_id, d.started_at, d.ended_at, d.tz_offset, d.bundle_id, d.window_title, d.url";

    // Decodes the current row, whose first nine columns are `columns`; none for a kind the search does
    // not know.
    static std::optional<SearchDoc> fromRow(const SQLite::Statement& row);

    // What was in front: the bundle id (also as the application's name), window title and URL; none
    // without a bundle id.
    std::optional<ForegroundState> foregroundState() const;
    // "YYYY-MM-DD" of the user's day that holds the document: a summary's own day; for the others the
    // Gregorian date of `start` at the document's offset (at `currentZone`'s offset then without one),
    // moved back by the day's start minute.
    std::string dayKey(int dayStartMinutes, const TimeZone& currentZone) const;

    // The parts of `dayKey`, for callers that meet many documents of few days: the number of the day
    // since 1970 of a document other than a summary, and the key of such a day or of a summary's source id.
    static std::int64_t dayNumber(Instant start, const std::optional<std::int64_t>& tzOffset, int dayStartMinutes,
                                  const TimeZone& currentZone);
    static std::string keyOfDayNumber(std::int64_t dayNumber);
    static std::string keyOfSummary(std::int64_t sourceId);

    friend bool operator==(const SearchDoc&, const SearchDoc&) = default;
};

// A document as a scan over many passes it: times in epoch milliseconds, texts that point into the
// row and last only until the next one.
struct SearchDocRow {
    std::int64_t docId = 0;
    SearchKind kind = SearchKind::screen;
    std::int64_t sourceId = 0;
    std::int64_t startedAt = 0;
    std::optional<std::int64_t> endedAt{};
    std::optional<std::int64_t> tzOffset{};
    std::optional<std::string_view> bundleId{};
    std::optional<std::string_view> windowTitle{};
    std::optional<std::string_view> url{};

    static SearchDocRow of(const SearchDoc& doc);
    SearchDoc doc() const;
};

} // namespace quillmere
