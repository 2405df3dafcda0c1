#pragma once

#include <cstddef>

namespace quillmere {

// A stretch of a text in UTF-16 code units, the positions the interface (Qt's QString) counts in:
// `start` belongs to it, `end` does not.
struct HighlightRange {
    std::size_t start = 0;
    std::size_t end = 0;

    friend bool operator==(const HighlightRange&, const HighlightRange&) = default;
};

} // namespace quillmere
