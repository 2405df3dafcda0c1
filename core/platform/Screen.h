#pragma once

#include "core/platform/Rect.h"

#include <cstdint>

namespace quillmere {

// One monitor of the display.
struct Screen {
    std::uint32_t id = 0; // never 0 for a real monitor
    Rect frame;

    friend bool operator==(const Screen&, const Screen&) = default;
};

} // namespace quillmere
