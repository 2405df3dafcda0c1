#pragma once

#include "core/search/SearchCounts.h"
#include "core/search/SearchDoc.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quillmere {

// Where the reading of a long hit list stopped: the last document read (newest first, so everything
// after it is older) and the span hit that may still take in older spans; and the counts of all its
// hits, which a pass of their own adds after the first pages. The later pages and the counts take in
// only the documents there were when the first pages were read, so they agree.
struct SearchPaging {
    std::optional<SearchCounts> counts{};
    std::int64_t highestDocId = 0; // of all documents when the first pages were read
    std::int64_t startedAt = 0; // of the last document read, epoch milliseconds
    std::int64_t docId = 0;
    std::optional<SearchDoc> lastSpan{}; // the span document last added to a hit
    std::size_t lastSpanHit = 0;         // that hit's position

    friend bool operator==(const SearchPaging&, const SearchPaging&) = default;
};

} // namespace quillmere
