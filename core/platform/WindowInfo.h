#pragma once

#include "core/platform/Rect.h"

#include <cstdint>

namespace quillmere {

// One window of the on-screen window list.
struct WindowInfo {
    std::uint32_t id = 0;
    std::int32_t pid = 0; // 0 when the owner is unknown
    // 0 for ordinary application windows (normal windows and dialogs); other kinds (docks, menus,
    // toolbars, splash screens, notifications) have a layer above 0.
    int layer = 0;
    Rect bounds;
    double alpha = 1; // opacity, 0 to 1

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

} // namespace quillmere
