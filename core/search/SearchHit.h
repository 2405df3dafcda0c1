#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/search/SearchKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// One result shown to the user: one document, or for focus spans a run of spans of one window merged.
struct SearchHit {
    std::int64_t id = 0; // docId of the newest document
    SearchKind kind = SearchKind::screen;
    std::vector<std::int64_t> sourceIds{};  // oldest first; never empty
    std::vector<std::int64_t> docIds{};     // newest first
    Instant start{};                        // of the oldest document
    std::optional<Instant> end{};           // of the newest document
    std::optional<std::int64_t> tzOffset{}; // of the newest document, seconds east of UTC
    std::string dayKey{};                   // of the newest document

    // The oldest source row.
    std::int64_t sourceId() const { return sourceIds.front(); }
    // The zone at `tzOffset`; `currentZone` when there is none or it is no offset a zone can have.
    TimeZone timeZone(const TimeZone& currentZone) const;

    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

} // namespace quillmere
