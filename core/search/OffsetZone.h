#pragma once

#include "core/base/TimeZone.h"

#include <cstdint>
#include <optional>

namespace quillmere {

// The fixed zone `offsetSeconds` east of UTC; `fallback` when there is no offset or it lies beyond the
// ±18 hours a zone can have.
TimeZone offsetZone(std::optional<std::int64_t> offsetSeconds, const TimeZone& fallback);

} // namespace quillmere
