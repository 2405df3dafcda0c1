#include "core/lifecycle/QuitDecision.h"

namespace quillmere {

QuitDecision classifyQuit(bool fromQuitCommand, bool fromQuitRequest)
{
    return fromQuitCommand || fromQuitRequest ? QuitDecision::terminate : QuitDecision::hide;
}

} // namespace quillmere
