#include "core/tracking/EndReason.h"

namespace quillmere {

std::string_view endReasonText(EndReason reason)
{
    switch (reason) {
    case EndReason::switched: return "switch";
    case EndReason::idle: return "idle";
    case EndReason::lock: return "lock";
    case EndReason::sleep: return "sleep";
    case EndReason::pause: return "pause";
    case EndReason::quit: return "quit";
    case EndReason::crash: return "crash";
    }
    return {};
}

std::optional<EndReason> endReasonFromText(std::string_view text)
{
    for (EndReason reason : allEndReasons)
        if (endReasonText(reason) == text)
            return reason;
    return std::nullopt;
}

} // namespace quillmere
