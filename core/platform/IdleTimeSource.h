#pragma once

#include "core/base/Time.h"

#include <optional>

namespace quillmere {

// How long the user has left every keyboard, mouse and other input device of the login session alone.
class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;

    // The time since the last input event, or nothing when the system cannot tell (no display to ask).
    // Cheap enough for a check every few seconds on the main thread.
    virtual std::optional<Seconds> secondsSinceLastInput() = 0;
};

} // namespace quillmere
