#pragma once

#include "core/tracking/EndReason.h"

namespace quillmere {

// Why the user stopped being active, as the presence monitor reports it.
enum class InactiveReason {
    idle,
    lock, // the screen locked or the screensaver started
    sleep,
    pause,
};

// The span end reason of the same name.
constexpr EndReason endReasonFor(InactiveReason reason)
{
    switch (reason) {
    case InactiveReason::idle: return EndReason::idle;
    case InactiveReason::lock: return EndReason::lock;
    case InactiveReason::sleep: return EndReason::sleep;
    case InactiveReason::pause: return EndReason::pause;
    }
    return EndReason::idle;
}

} // namespace quillmere
