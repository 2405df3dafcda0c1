#include "core/voice/LiveTranscript.h"

#include "core/base/Text.h"

namespace quillmere {

std::string LiveTranscript::join(std::string_view settled, std::string_view piece)
{
    std::string trimmed = Text::trimmed(piece);
    if (trimmed.empty())
        return std::string(settled);
    if (settled.empty())
        return trimmed;
    return std::string(settled) + " " + trimmed;
}

} // namespace quillmere
