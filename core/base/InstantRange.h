#pragma once

#include "core/base/Time.h"

namespace quillmere {

// A half-open interval of instants: `start` belongs to it, `end` does not.
struct InstantRange {
    Instant start;
    Instant end;

    bool contains(Instant instant) const { return start <= instant && instant < end; }

    friend bool operator==(const InstantRange&, const InstantRange&) = default;
};

} // namespace quillmere
