#pragma once

#include "core/base/DayRange.h"
#include "core/base/InstantRange.h"

#include <optional>
#include <string>

namespace quillmere {

// The days a question refers to: from `first` (none: no lower bound) to `last`, both included.
class SearchRange {
public:
    // Swaps the two days when `first` starts later than `last`.
    SearchRange(std::optional<DayRange> first, DayRange last);
    // One day.
    explicit SearchRange(DayRange day);

    const std::optional<DayRange>& first() const { return m_first; }
    const DayRange& last() const { return m_last; }

    // From the start of `first` (the distant past without one) up to, not including, the end of `last`.
    InstantRange interval() const;
    // "until Fri 12 Dec", "Fri 12 Dec" or "Mon 8 Dec – Fri 12 Dec".
    std::string text() const;

    friend bool operator==(const SearchRange&, const SearchRange&) = default;

private:
    std::optional<DayRange> m_first;
    DayRange m_last;
};

} // namespace quillmere
