#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillmere {

// Why a focus span ended, stored as its text in focus_spans.end_reason.
enum class EndReason {
    switched, // stored as "switch": another window or application was committed in front
    idle,
    lock,
    sleep,
    pause,
    quit,
    crash, // found open at the next start and closed by crash recovery
};

inline constexpr std::array<EndReason, 7> allEndReasons{EndReason::switched, EndReason::idle,  EndReason::lock,
                                                         EndReason::sleep,    EndReason::pause, EndReason::quit,
                                                         EndReason::crash};

std::string_view endReasonText(EndReason reason);
// The reason stored as that text; nothing for any other text.
std::optional<EndReason> endReasonFromText(std::string_view text);

} // namespace quillmere
